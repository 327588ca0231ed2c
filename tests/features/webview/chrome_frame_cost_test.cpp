// What the chrome costs while a page animates: nothing of it is painted again because the page
// below or beside it drew a new frame.

#include "features/bottom_navigation_bar/presentation/app_bottom_navigation_bar.h"
#include "platform/ui/draggable_sheet.h"
#include "platform/ui/network_image.h"
#include "support/file_contents.h"
#include "support/fixture_server.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QApplication>
#include <QMap>
#include <QWebEngineView>

using namespace siteshell;

namespace {

/// A page that draws a new frame at every animation frame, as a spinner or a video does.
const QByteArray kAnimatingPage = "<html><head><title>Spinner</title></head><body>"
                                  "<div id='box' style='width:200px;height:200px;background:#08f'></div>"
                                  "<script>let turn = 0; window.frames_drawn = 0;"
                                  "function step() { turn = (turn + 3) % 360; window.frames_drawn++;"
                                  "  document.getElementById('box').style.transform = 'rotate(' + turn + 'deg)';"
                                  "  requestAnimationFrame(step); }"
                                  "requestAnimationFrame(step);</script></body></html>";

/// Counts the paints of every widget of a window except the engine's own.
class ChromePaints : public QObject {
public:
    ChromePaints(QWidget *window, QWebEngineView *view) : _window(window), _view(view)
    {
        qApp->installEventFilter(this);
    }
    ~ChromePaints() override { qApp->removeEventFilter(this); }

    QMap<QString, int> byWidget;

    int total() const
    {
        int sum = 0;
        for (int paints : byWidget) {
            sum += paints;
        }
        return sum;
    }

    QString summary() const
    {
        QStringList lines;
        for (auto it = byWidget.begin(); it != byWidget.end(); ++it) {
            lines.append(QStringLiteral("%1: %2").arg(it.key()).arg(it.value()));
        }
        return lines.join(u", ");
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint) {
            return false;
        }
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget == nullptr || widget->window() != _window || widget == _view || _view->isAncestorOf(widget)) {
            return false;
        }
        byWidget[QStringLiteral("%1 '%2'").arg(QString::fromLatin1(widget->metaObject()->className()),
                                               widget->objectName())]++;
        return false;
    }

private:
    QWidget *_window;
    QWebEngineView *_view;
};

} // namespace

class ChromeFrameCostTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anAnimatingPageRepaintsNoChrome_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::newRow("header, bar and consent banner") << QString();
        QTest::newRow("with the More sheet open") << QStringLiteral("sheet");
        QTest::newRow("with the find bar open") << QStringLiteral("find bar");
    }

    // The example's whole chrome on screen, the consent banner over the page included.
    void anAnimatingPageRepaintsNoChrome()
    {
        QFETCH(QString, opened);
        testing::FixtureServer server;
        server.addPage(QStringLiteral("/"), kAnimatingPage);
        QByteArray document = testing::fileContents(QStringLiteral(SITESHELL_EXAMPLE_CONFIG));
        document.replace("http://127.0.0.1:47312/", server.url(QStringLiteral("/")).toString().toUtf8());
        testing::ScreenWindow s(document, QSize(1000, 700));
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        s.waitForAFrameOfThePage();
        QTRY_VERIFY(s.visibleChild(QStringLiteral("privacyConsentBanner"))->isVisible());
        if (opened == u"sheet") {
            s.clickWidget(QStringLiteral("barDestination4"));
            QTRY_VERIFY(s.window.findChild<QWidget *>(QStringLiteral("overflowTile")) != nullptr);
            auto *bar = s.screen->findChild<AppBottomNavigationBar *>();
            QTRY_COMPARE(bar->sheetController()->size(), bar->openSheetSize());
        } else if (opened == u"find bar") {
            s.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&s.window));
            QTest::keyClick(&s.window, Qt::Key_F, Qt::ControlModifier);
            QTRY_VERIFY(s.visibleChild(QStringLiteral("findBar")) != nullptr &&
                        s.visibleChild(QStringLiteral("findBar"))->isVisible());
            s.renderer()->setFocus(); // back to the page: the field's blinking caret is a change of its own
        }
        // The icons (this site answers them with 404) have come and been drawn once.
        for (const platform::NetworkImage *image : s.window.findChildren<platform::NetworkImage *>()) {
            QTRY_VERIFY(image->hasFailed() || image->hasImage());
        }
        QTest::qWait(300); // a fixed pause: the chrome's first paints and the page's first frames are over

        ChromePaints paints(&s.window, s.screen->findChild<QWebEngineView *>());
        const int framesBefore = s.evaluate(QStringLiteral("window.frames_drawn")).toInt();
        QTest::qWait(1000); // a fixed pause: one second of the page's animation
        const int frames = s.evaluate(QStringLiteral("window.frames_drawn")).toInt() - framesBefore;
        QVERIFY2(frames >= 20, qPrintable(QStringLiteral("the page drew %1 frames").arg(frames)));
        QVERIFY2(paints.total() == 0,
                 qPrintable(QStringLiteral("over %1 frames of the page: %2").arg(frames).arg(paints.summary())));
    }
};

SITESHELL_TEST_MAIN(ChromeFrameCostTest)
#include "chrome_frame_cost_test.moc"
