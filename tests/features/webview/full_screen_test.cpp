// A page's full-screen request takes the window and hides the chrome; Escape gives both back.

#include "features/bottom_navigation_bar/presentation/app_bottom_navigation_bar.h"
#include "support/fixture_server.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

using namespace siteshell;

class FullScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pageTakesTheWholeScreenAndEscapeGivesItBack()
    {
        testing::FixtureServer server;
        server.addPage(QStringLiteral("/video.html"),
                       "<html><head><title>Video</title></head><body>"
                       "<button id='go' onclick='document.documentElement.requestFullscreen()' style='position:absolute;"
                       "left:0;top:0;width:300px;height:100px'>full screen</button></body></html>");
        const QUrl page = server.url(QStringLiteral("/video.html"));
        testing::ScreenWindow s("{\"design\": {\"show_app_header\": true}, \"nav_bottom_bar\": {\"enable_bottom_bar\": true, "
                                "\"menu\": [{\"name\": \"Home\", \"is_default\": true, \"link\": \"" +
                                page.toString().toUtf8() + "\"}]}}");
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Video")));
        QWidget *header = s.window.findChild<QWidget *>(QStringLiteral("appHeader"));
        auto *bar = s.window.findChild<AppBottomNavigationBar *>();
        QTRY_VERIFY(header->isVisible() && bar->isBarShown());

        // The page asks with the user's click.
        QVERIFY(s.clickUntil(QPoint(50, 50), [&] { return s.screen->isFullScreen(); }));
        QVERIFY(s.window.windowState().testFlag(Qt::WindowFullScreen));
        QVERIFY(!header->isVisible());
        QVERIFY(!bar->isBarShown());

        s.window.activateWindow();
        QTest::keyClick(s.screen->findChild<QWebEngineView *>()->focusProxy(), Qt::Key_Escape);
        QTRY_VERIFY(!s.screen->isFullScreen());
        QVERIFY(!s.window.windowState().testFlag(Qt::WindowFullScreen));
        QVERIFY(header->isVisible());
        QVERIFY(bar->isBarShown());

        // The page's own exit request does the same.
        QTest::qWait(500); // let the page settle back into the window before the next click
        QVERIFY(s.clickUntil(QPoint(50, 50), [&] { return s.screen->isFullScreen(); }));
        s.page()->runJavaScript(QStringLiteral("document.exitFullscreen()"));
        QTRY_VERIFY(!s.screen->isFullScreen());
        QVERIFY(!s.window.windowState().testFlag(Qt::WindowFullScreen));
        QVERIFY(header->isVisible());
    }
};

SITESHELL_TEST_MAIN(FullScreenTest)
#include "full_screen_test.moc"
