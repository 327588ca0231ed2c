// A page's full-screen request takes the window and hides the chrome; Escape gives both back.

#include "features/bottom_navigation_bar/presentation/app_bottom_navigation_bar.h"
#include "support/fixture_server.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QApplication>

using namespace siteshell;

class FullScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pageTakesTheWholeScreenAndEscapeGivesItBack()
    {
        testing::FixtureServer server;
        server.addPage(
            QStringLiteral("/video.html"),
            "<html><head><title>Video</title></head><body>"
            "<button id='go' onclick='document.documentElement.requestFullscreen()' style='position:absolute;"
            "left:0;top:0;width:300px;height:100px'>full screen</button></body></html>");
        const QUrl page = server.url(QStringLiteral("/video.html"));
        testing::ScreenWindow s(
            "{\"design\": {\"show_app_header\": true}, \"nav_bottom_bar\": {\"enable_bottom_bar\": true, "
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
        QTest::keyClick(s.renderer(), Qt::Key_Escape);
        QTRY_VERIFY(!s.screen->isFullScreen());
        QVERIFY(!s.window.windowState().testFlag(Qt::WindowFullScreen));
        QVERIFY(header->isVisible());
        QVERIFY(bar->isBarShown());

        // The page is back in the window: out of full screen, with the view's size as its viewport.
        QWebEngineView *view = s.screen->findChild<QWebEngineView *>();
        QTRY_COMPARE(s.evaluate(QStringLiteral(
                         "document.fullscreenElement === null ? window.innerWidth + 'x' + window.innerHeight"
                         " : 'full screen'")),
                     QStringLiteral("%1x%2")
                         .arg(qRound(view->width() / s.page()->zoomFactor()))
                         .arg(qRound(view->height() / s.page()->zoomFactor())));

        // The page's own exit request does the same.
        QVERIFY(s.clickUntil(QPoint(50, 50), [&] { return s.screen->isFullScreen(); }));
        s.page()->runJavaScript(QStringLiteral("document.exitFullscreen()"));
        QTRY_VERIFY(!s.screen->isFullScreen());
        QVERIFY(!s.window.windowState().testFlag(Qt::WindowFullScreen));
        QVERIFY(header->isVisible());
    }

    // Keys belong to the page: Escape reaches it when it is not full screen, and a click on the
    // chrome leaves the keyboard with it; a sheet of ours gives the keyboard back when it closes.
    void keysBelongToThePage()
    {
        testing::FixtureServer server;
        server.addPage(QStringLiteral("/editor.html"),
                       "<html><head><title>Editor</title><script>var escapes=0;"
                       "document.addEventListener('keydown',function(e){if(e.key==='Escape'){escapes++;"
                       "document.title='escapes:'+escapes}});</script></head>"
                       "<body style='height:2000px'>editor</body></html>");
        const QUrl page = server.url(QStringLiteral("/editor.html"));
        testing::ScreenWindow s("{\"design\": {\"show_app_header\": true, \"show_back_and_forth_arrows\": true, "
                                "\"show_kebab_menu\": true}, \"nav_bottom_bar\": {\"enable_bottom_bar\": true, "
                                "\"menu\": [{\"name\": \"Home\", \"is_default\": true, \"link\": \"" +
                                page.toString().toUtf8() + "\"}]}}");
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Editor")));
        s.window.activateWindow();
        QWidget *renderer = s.renderer();
        QVERIFY(s.clickUntil(QPoint(200, 200), [&] { return renderer->hasFocus(); }));

        QTest::keyClick(renderer, Qt::Key_Escape);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("escapes:1"));

        s.clickWidget(QStringLiteral("headerBack"));
        QVERIFY(renderer->hasFocus());
        QVERIFY(!s.window.findChild<QWidget *>(QStringLiteral("headerBack"))->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("escapes:2"));

        s.clickWidget(QStringLiteral("headerKebab"));
        QTRY_VERIFY(s.window.findChild<QWidget *>(QStringLiteral("modalBottomSheet")) != nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // closes our sheet, not seen by the page
        QTRY_VERIFY(s.window.findChild<QWidget *>(QStringLiteral("modalBottomSheet")) == nullptr);
        QCOMPARE(s.page()->title(), QStringLiteral("escapes:2"));
        QTRY_VERIFY(renderer->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("escapes:3"));
    }
};

SITESHELL_TEST_MAIN(FullScreenTest)
#include "full_screen_test.moc"
