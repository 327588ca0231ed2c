/*
 * Builds the program's main window over a real service registry and checks how it closes, which
 * devices and state holders it offers, its locale, its colours and its layout. The registry is
 * filled once, before the first test, and shared by all of them, while each test that needs a
 * window makes its own from it. State kept in the registry therefore carries over from one test to
 * the next. The switch for asking pages and the application's palette belong to the whole process,
 * so the tests that touch them put them back through scope guards.
 */
#include "app/locator_config.h"
#include "app/main_app.h"
#include "features/preview/presentation/minimal_border_device_list.h"
#include "features/webview/domain/webview_bloc.h"
#include "features/webview_header/domain/webview_header_bloc.h"
#include "platform/device_preview/device_preview.h"
#include "platform/state/state_holder_scope.h"
#include "platform/ui/app_shell.h"
#include "platform/ui/text_button.h"
#include "platform/ui/window_placement.h"
#include "platform/web_view/leave_guard.h"
#include "platform/web_window/web_window.h"
#include "support/await.h"
#include "support/test_platform.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace siteshell {
namespace {

/// The colour at the centre of a button's left padding, away from its text.
QColor paddingColor(QWidget *button)
{
    // `grab()` paints the button even when it is not on screen. For a button of 120 by 40 at scale
    // 1 the sample is the pixel (4, 20).
    const QImage image = button->grab().toImage();
    return image.pixelColor(4, image.height() / 2);
}

} // namespace

class MainAppTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the first test. `init` is awaited to its end, because every
    // window built later takes its services from this registry.
    void initTestCase()
    {
        _registry = std::make_unique<platform::ServiceRegistry>(QStringLiteral("windows"));
        testing::await(init(_registry.get()));
    }

    // The program ends with its main window: the other windows close with it, and none of the
    // program's windows stays behind.
    void closingTheMainWindowClosesTheOthers()
    {
        MainApp app(_registry.get());
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        // Held by a guarded pointer because a web window deletes itself when closed; a plain
        // pointer could dangle by the last check.
        QPointer<platform::WebWindow> other = platform::WebWindow::open(QUrl(QStringLiteral("about:blank")));
        QVERIFY(other->isVisible());
        app.close();
        // Waits instead of checking at once, since pages may first be asked about leaving, and
        // their answers come through the event loop.
        QTRY_VERIFY(!app.isVisible());
        QTRY_VERIFY(other.isNull() || !other->isVisible());
    }

    // Ended by the system, the program closes as the user's closing does, at once: every window
    // goes, and the main window's placement is kept for the next start.
    void closingWithoutAskingKeepsThePlacementAndClosesEveryWindow()
    {
        // Turns asking on again for the later tests, even when a failed check returns early.
        // Declared before the window, it runs after the window is destroyed.
        const auto askAgain = qScopeGuard([] { platform::LeaveGuard::setAskingPages(true); });
        QTemporaryDir folder;
        const QString placement = folder.filePath(QStringLiteral("window.json"));
        MainApp app(_registry.get());
        // The placement file does not exist yet, so the window takes the given 900 by 640, the
        // size expected in the file at the end.
        platform::showWithRememberedPlacement(&app, placement, QSize(900, 640));
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QPointer<platform::WebWindow> other = platform::WebWindow::open(QUrl(QStringLiteral("about:blank")));
        QVERIFY(other->isVisible());
        // Shows that the file read below is written by the closing and not by the showing.
        QVERIFY(!QFile::exists(placement));

        app.closeWithoutAsking();
        // Checked without waiting: everything must be closed by the time the call returns, with no
        // further turn of the event loop.
        QVERIFY(!app.isVisible());
        QVERIFY(other.isNull() || !other->isVisible());
        QFile written(placement);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // A file that is not JSON gives an empty object here, whose width reads as 0, so the
        // comparison fails plainly.
        const QJsonObject kept = QJsonDocument::fromJson(written.readAll()).object();
        QCOMPARE(kept.value(QStringLiteral("width")).toInt(), 900);
        QCOMPARE(kept.value(QStringLiteral("height")).toInt(), 640);
    }

    // Order matters as well as content: with a catalogue of 10 devices, places 0 to 9 repeat it
    // and places 10 to 15 hold the minimal-border ones. The 6 has to follow any change to that
    // list.
    void devicesAreTheCatalogueFollowedByTheSixMinimalBorderDesktops()
    {
        MainApp app(_registry.get());
        const QList<platform::DeviceInfo> catalogue = platform::builtInDeviceCatalogue();
        const QList<platform::DeviceInfo> devices = app.devices();
        QCOMPARE(devices.size(), catalogue.size() + 6);
        for (qsizetype i = 0; i < catalogue.size(); ++i) {
            QCOMPARE(devices.at(i).name, catalogue.at(i).name);
        }
        const QList<platform::DeviceInfo> minimal = minimalBorderDeviceList();
        for (qsizetype i = 0; i < 6; ++i) {
            QCOMPARE(devices.at(catalogue.size() + i).name, minimal.at(i).name);
        }
    }

    // Two windows over one registry show which state is per window and which is shared.
    void scopesHandOutANewHeaderHolderAndTheRegistrysPageAddressHolder()
    {
        MainApp first(_registry.get());
        MainApp second(_registry.get());
        auto *firstScreen = first.findChild<QWidget *>(QStringLiteral("webviewScreen"));
        auto *secondScreen = second.findChild<QWidget *>(QStringLiteral("webviewScreen"));
        const auto firstHeader = platform::lookUpStateHolder<WebviewHeaderBloc>(firstScreen);
        const auto secondHeader = platform::lookUpStateHolder<WebviewHeaderBloc>(secondScreen);
        QVERIFY(firstHeader != secondHeader);
        // Each header holder got exactly one WebviewHeaderInit: one state with the configuration.
        QSignalSpy states(firstHeader.get(), &platform::StateHolderBase::stateChanged);
        // The spy is attached only after both windows are built, so the first state must still be
        // on its way through the event loop. The first wait ends at that state; the second must
        // run out its 200 ms, as another state would mean a second init event.
        QVERIFY(states.wait());
        QVERIFY(!states.wait(200));
        QCOMPARE(firstHeader->state().config, testing::await(_registry->get<IConfigRepository>()->getConfig()));

        // Both screens must find the registry's own holder, so the two windows share one page
        // address although their headers are separate.
        QCOMPARE(platform::lookUpStateHolder<WebviewBloc>(firstScreen), _registry->get<WebviewBloc>());
        QCOMPARE(platform::lookUpStateHolder<WebviewBloc>(secondScreen), _registry->get<WebviewBloc>());
    }

    // The check of the system locale guards the premise: on an English system the rest would pass
    // without proving anything.
    void localeIsEnglishUnitedStatesWhateverTheSystemLocale()
    {
        // The test runs with a German system locale (see tests/CMakeLists.txt).
        QCOMPARE(QLocale::system().language(), QLocale::German);
        MainApp app(_registry.get());
        auto *shell = app.findChild<platform::AppShell *>();
        QVERIFY(shell != nullptr);
        QCOMPARE(shell->locale().name(), QStringLiteral("en_US"));
        // A default-constructed QLocale is the application-wide default, which code outside the
        // shell formats with, so it is checked apart from the shell's own locale.
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
    }

    void localeResolution_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QStringList>("supported");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("only one supported") << "de_DE" << QStringList{"en_US"} << "en_US";
        // The exact match wins although `fr_FR`, of the same language, stands earlier in the list.
        QTest::newRow("exact match") << "fr_CA" << QStringList{"fr_FR", "fr_CA"} << "fr_CA";
        // The language outweighs the order of the list: `fr_FR` is taken for `fr_BE` although
        // `en_US` comes first.
        QTest::newRow("same language") << "fr_BE" << QStringList{"en_US", "fr_FR"} << "fr_FR";
        // With neither the locale nor its language supported, the first of the list is the answer.
        QTest::newRow("nothing matches") << "ja_JP" << QStringList{"en_US", "fr_FR"} << "en_US";
    }

    void localeResolution()
    {
        QFETCH(QString, requested);
        QFETCH(QStringList, supported);
        QFETCH(QString, resolved);
        QList<QLocale> locales;
        for (const QString &name : supported) {
            locales.append(QLocale(name));
        }
        QCOMPARE(platform::resolveLocale(QLocale(requested), locales).name(), resolved);
    }

    void textButtonsAreWhiteOnGreenUnlessTheySetTheirOwnColours()
    {
        MainApp app(_registry.get());
        auto *home = app.findChild<QWidget *>(QStringLiteral("webviewScreen"));
        QVERIFY(home != nullptr);
        // Both buttons are made inside the screen, below the application shell, since that is
        // where the program's button colours apply.
        auto *themed = new platform::TextButton(QStringLiteral("Accept"), home);
        auto *ownColours = new platform::TextButton(QStringLiteral("Other"), home);
        ownColours->setColors(Qt::black, Qt::yellow);
        // No layout places these buttons, so they get a size by hand that leaves padding around
        // the text for `paddingColor` to sample.
        themed->resize(120, 40);
        ownColours->resize(120, 40);

        QCOMPARE(themed->foregroundColor(), QColor(Qt::white));
        QCOMPARE(paddingColor(themed), QColor::fromRgba(MainApp::kTextButtonBackground));
        QCOMPARE(paddingColor(ownColours), QColor(Qt::yellow));

        // Outside the application shell a text button keeps the toolkit's default look.
        platform::TextButton outside(QStringLiteral("Outside"));
        // Asks only that the colour differs from the program's, because the toolkit's default
        // depends on the platform and style.
        QVERIFY(outside.backgroundColor() != QColor::fromRgba(MainApp::kTextButtonBackground));
    }

    void chromeKeepsDarkTextUnderADarkSystemPalette()
    {
        const QPalette original = QApplication::palette();
        // Restores the palette on every way out. As it is declared before the window, the window
        // is gone by then.
        const auto restore = qScopeGuard([original] { QApplication::setPalette(original); });
        QPalette dark(QColor(0x42, 0x42, 0x45), QColor(0x22, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, Qt::white);
        // Set before the window is built, so the chrome has to hold its own colours against a
        // palette that is already dark.
        QApplication::setPalette(dark);
        MainApp app(_registry.get());
        auto *home = app.findChild<QWidget *>(QStringLiteral("webviewScreen"));
        QVERIFY(home != nullptr);
        // What the chrome's unstyled texts inherit, on the light surfaces the chrome paints.
        QCOMPARE(home->palette().color(QPalette::WindowText), QColor(Qt::black));
    }

    void switchedOffPreviewLetsTheContentFillTheWindow()
    {
        MainApp app(_registry.get());
        app.resize(900, 600);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        auto *preview = app.findChild<platform::DevicePreview *>();
        QVERIFY(preview != nullptr);
        QVERIFY(!preview->settings().enabled);
        QVERIFY(!preview->settings().toolbarVisible);
        auto *home = app.findChild<QWidget *>(QStringLiteral("webviewScreen"));
        // The screen must be as large as the window, 900 by 600, with nothing taken by a device
        // frame or toolbar; the position is checked too, since the size alone would not show a
        // shift.
        QCOMPARE(home->size(), app.size());
        QCOMPARE(home->mapTo(&app, QPoint(0, 0)), QPoint(0, 0));
    }

private:
    // Made in `initTestCase` and kept until the test object goes, so it outlives every window,
    // each a local of its test that holds only a plain pointer to it.
    std::unique_ptr<platform::ServiceRegistry> _registry;
};

} // namespace siteshell

SITESHELL_TEST_MAIN(siteshell::MainAppTest)
#include "main_app_test.moc"
