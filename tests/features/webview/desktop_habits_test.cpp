// What users of a browser expect of the window: find in page, zoom that is kept between runs,
// the browser's keys for the screen's actions, and a window that opens where it was left.

#include "platform/plugins/active_implementation.h"
#include "platform/preferences/shared_preferences.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/window_placement.h"
#include "platform/web_view/find_bar.h"
#include "platform/web_view/page_zoom.h"
#include "support/fixture_server.h"
#include "support/paint_counter.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

using namespace siteshell;

namespace {

const QByteArray kFruitPage = "<html><head><title>Fruit</title></head><body>"
                              "<p>apple pear apple plum apple</p>"
                              "<a id='second' href='/second.html'>second</a></body></html>";
const QByteArray kSecondPage = "<html><head><title>Second</title></head><body>second</body></html>";

/// Sends keys as the user types them into the page (the page has the keyboard focus).
void press(const testing::ScreenWindow &s, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *target = s.renderer();
    target->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(target->window()));
    target->setFocus();
    QTest::keyClick(target, key, modifiers);
}

/// The zoom a new run starts with: a fresh preference store over the same file.
void startANewRunOfThePreferences()
{
    platform::registerIniPreferenceStore();
}

/// How often a window's content widget paints while the window is shown as the program shows its
/// window, beside the engine's view or a plain widget in its place.
int paintsOfItsContentWhenShown(bool withView)
{
    QTemporaryDir folder;
    QWidget window;
    // Never active, so that another window taking the focus repaints nothing here.
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    auto *content = new QWidget(&window);
    const testing::PaintCounter counter(content);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(content);
    QWebEngineView *view = nullptr;
    if (withView) {
        view = new QWebEngineView(&window);
        layout->addWidget(view);
        view->setHtml(QStringLiteral("<p>page</p>"));
    } else {
        layout->addWidget(new QWidget(&window));
    }
    // Shown from the event loop, as the program shows its window.
    QMetaObject::invokeMethod(
        &window,
        [&] {
            platform::showWithRememberedPlacement(&window, folder.filePath(QStringLiteral("window.json")),
                                                  QSize(400, 300));
        },
        Qt::QueuedConnection);
    if (!QTest::qWaitFor([&] { return window.isVisible(); }) || !QTest::qWaitForWindowExposed(&window)) {
        return -1;
    }
    if (view) {
        testing::waitForAFrameOf(view->page());
    }
    QTest::qWait(200); // a fixed pause: no further paint must come meanwhile
    return counter.paints;
}

} // namespace

class DesktopHabitsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        _server = std::make_unique<testing::FixtureServer>();
        _server->addPage(QStringLiteral("/fruit.html"), kFruitPage);
        _server->addPage(QStringLiteral("/second.html"), kSecondPage);
    }

    void findCountsMatchesAndEscapeCloses()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/fruit.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Fruit")));
        QVERIFY2(!s.screen->findChild<platform::FindBar *>(), "made at its first use, not at start-up");
        press(s, Qt::Key_F, Qt::ControlModifier);
        auto *bar = s.screen->findChild<platform::FindBar *>();
        QVERIFY(bar);
        QTRY_VERIFY(bar->isVisible());
        auto *input = bar->findChild<QLineEdit *>(QStringLiteral("findInput"));
        QTRY_VERIFY(input->hasFocus());

        QTest::keyClicks(input, QStringLiteral("apple"));
        QTRY_COMPARE(bar->matchesText(), QStringLiteral("1 of 3"));
        QTest::keyClick(input, Qt::Key_Return);
        QTRY_COMPARE(bar->matchesText(), QStringLiteral("2 of 3"));
        QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE(bar->matchesText(), QStringLiteral("1 of 3"));
        QTest::keyClicks(input, QStringLiteral("x"));
        QTRY_COMPARE(bar->matchesText(), QStringLiteral("0 of 0"));

        QTest::keyClick(input, Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QCOMPARE(bar->matchesText(), QString());
        // The bar takes the pointer over the page: a click on it does not reach the page.
        press(s, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->childAt(bar->rect().center() - QPoint(100, 0)), input);
    }

    void zoomStepsAndIsKeptForTheNextRun()
    {
        {
            testing::ScreenWindow s(_server->url(QStringLiteral("/fruit.html")));
            QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Fruit")));
            QCOMPARE(s.page()->zoomFactor(), 1.0);
            press(s, Qt::Key_Equal, Qt::ControlModifier);
            QCOMPARE(s.page()->zoomFactor(), 1.1);
            QCOMPARE(s.message(), QStringLiteral("Zoom 110%"));
            press(s, Qt::Key_Minus, Qt::ControlModifier);
            press(s, Qt::Key_Minus, Qt::ControlModifier);
            QCOMPARE(s.page()->zoomFactor(), 0.9);
            press(s, Qt::Key_0, Qt::ControlModifier);
            QCOMPARE(s.page()->zoomFactor(), 1.0);
            QWheelEvent wheel(QPointF(100, 100), s.renderer()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(s.renderer(), &wheel);
            QCOMPARE(s.page()->zoomFactor(), 1.1);
            press(s, Qt::Key_Equal, Qt::ControlModifier);
            QCOMPARE(s.page()->zoomFactor(), 1.25);
            QTRY_COMPARE(
                testing::await(platform::SharedPreferences::getInstance())->getDouble(platform::kPageZoomPreference),
                std::optional(1.25));
        }
        startANewRunOfThePreferences();
        testing::ScreenWindow s(_server->url(QStringLiteral("/fruit.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Fruit")));
        QTRY_COMPARE(s.page()->zoomFactor(), 1.25);
        // Still zoomed on the next page.
        QVERIFY(s.clickElement(QStringLiteral("#second")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Second")));
        QCOMPARE(s.page()->zoomFactor(), 1.25);
        press(s, Qt::Key_0, Qt::ControlModifier);
        QTRY_COMPARE(
            testing::await(platform::SharedPreferences::getInstance())->getDouble(platform::kPageZoomPreference),
            std::optional(1.0));
    }

    void zoomSteps_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("expected");
        QTest::newRow("in from 100") << 1.0 << 1 << 1.1;
        QTest::newRow("out from 100") << 1.0 << -1 << 0.9;
        QTest::newRow("in between steps") << 1.3 << 1 << 1.5;
        QTest::newRow("out between steps") << 1.3 << -1 << 1.25;
        QTest::newRow("two thirds stored roughly") << 0.6667 << 1 << 0.75;
        QTest::newRow("top stays") << 5.0 << 1 << 5.0;
        QTest::newRow("bottom stays") << 0.25 << -1 << 0.25;
        QTest::newRow("out of range") << 9.0 << -1 << 4.0;
        QTest::newRow("not a number") << qQNaN() << 1 << 1.1;
    }

    void zoomSteps()
    {
        QFETCH(double, current);
        QFETCH(int, direction);
        QFETCH(double, expected);
        QCOMPARE(platform::nextZoomFactor(current, direction), expected);
    }

    void browserKeysRunTheScreensActions()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/fruit.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Fruit")));
        QVERIFY(s.clickElement(QStringLiteral("#second")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Second")));

        press(s, Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Fruit")));
        press(s, Qt::Key_Right, Qt::AltModifier);
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Second")));

        const auto secondLoads = [&] { return _server->requests().count(QStringLiteral("/second.html")); };
        const qsizetype before = secondLoads();
        press(s, Qt::Key_F5);
        QTRY_COMPARE(secondLoads(), before + 1);
        press(s, Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(secondLoads(), before + 2);

        QApplication::clipboard()->clear();
        press(s, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), _server->url(QStringLiteral("/second.html")).toString());
        QCOMPARE(s.message(), QStringLiteral("URL copied to clipboard"));

        press(s, Qt::Key_F11);
        QTRY_VERIFY(s.window.isFullScreen());
        press(s, Qt::Key_F11);
        QTRY_VERIFY(!s.window.isFullScreen());
    }

    void placementOnScreens_data()
    {
        QTest::addColumn<std::optional<QRect>>("remembered");
        QTest::addColumn<QRect>("expected");
        // Two screens side by side; the primary is the left one.
        QTest::newRow("first run: centred, nine tenths at most") << std::optional<QRect>() << QRect(96, 54, 1728, 972);
        QTest::newRow("kept on the primary") << std::optional(QRect(100, 100, 800, 600)) << QRect(100, 100, 800, 600);
        QTest::newRow("kept on the second") << std::optional(QRect(2000, 100, 800, 600)) << QRect(2000, 100, 800, 600);
        QTest::newRow("partly off the edge") << std::optional(QRect(1500, 700, 800, 600)) << QRect(1120, 480, 800, 600);
        QTest::newRow("on no screen any more")
            << std::optional(QRect(5000, -3000, 800, 600)) << QRect(560, 240, 800, 600);
        QTest::newRow("larger than its screen") << std::optional(QRect(0, 0, 3000, 2000)) << QRect(0, 0, 1920, 1080);
    }

    void placementOnScreens()
    {
        QFETCH(std::optional<QRect>, remembered);
        QFETCH(QRect, expected);
        const QRect primary(0, 0, 1920, 1080);
        const QList<QRect> screens{primary, QRect(1920, 0, 1280, 1024)};
        QCOMPARE(platform::placeOnScreens(remembered, screens, primary, QSize(2560, 1440)), expected);
    }

    void windowOpensWhereItWasLeft()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("window.json"));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        {
            QFile offScreen(file);
            QVERIFY(offScreen.open(QIODevice::WriteOnly));
            offScreen.write("{\"x\": -5000, \"y\": -5000, \"width\": 700, \"height\": 500, \"maximized\": false}");
        }
        {
            QWidget window;
            platform::showWithRememberedPlacement(&window, file, QSize(1280, 800));
            QVERIFY(screen.contains(window.geometry()));
            QCOMPARE(window.size(), QSize(700, 500));
            window.setGeometry(40, 50, 640, 480);
            window.close();
        }
        QWidget window;
        platform::showWithRememberedPlacement(&window, file, QSize(1280, 800));
        QCOMPARE(window.geometry(), QRect(40, 50, 640, 480));
    }

    // Every repaint of a window that holds the engine's view composes the whole window anew, so
    // showing it must paint its content as a window without the view is painted, plus the one
    // repaint of the whole window that Qt WebEngine 6.8's widget layer asks for once its page
    // comes to show (6.4 repainted the view's area only); nothing of ours may add another.
    void aShownWindowPaintsItsContentOnceMoreThanWithoutTheViewAtMost()
    {
        const int withoutTheView = paintsOfItsContentWhenShown(/*withView=*/false);
        QVERIFY(withoutTheView >= 1);
        const int withTheView = paintsOfItsContentWhenShown(/*withView=*/true);
        QVERIFY2(
            withTheView >= withoutTheView && withTheView <= withoutTheView + 1,
            qPrintable(QStringLiteral("%1 paints with the view, %2 without").arg(withTheView).arg(withoutTheView)));
    }

private:
    std::unique_ptr<testing::FixtureServer> _server;
};

SITESHELL_TEST_MAIN(DesktopHabitsTest)
#include "desktop_habits_test.moc"
