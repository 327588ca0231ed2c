// A page's full-screen request takes the window and hides the chrome; Escape gives both back.

#include "features/bottom_navigation_bar/presentation/app_bottom_navigation_bar.h"
#include "support/fixture_server.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QApplication>
#include <QLabel>

using namespace siteshell;

class FullScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pageTakesTheWholeScreenAndEscapeGivesItBack()
    {
        testing::FixtureServer server;
        server.addPage(QStringLiteral("/video.html"),
                       "<html><head><title>Video</title></head><body>"
                       "<button id='go' onclick='document.documentElement.requestFullscreen()'>full "
                       "screen</button></body></html>");
        const QUrl page = server.url(QStringLiteral("/video.html"));
        testing::ScreenWindow s(
            "{\"design\": {\"show_app_header\": true}, \"nav_bottom_bar\": {\"enable_bottom_bar\": true, "
            "\"menu\": [{\"name\": \"Home\", \"is_default\": true, \"link\": \"" +
            page.toString().toUtf8() + "\"}]}}");
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Video")));
        QWidget *header = s.window.findChild<QWidget *>(QStringLiteral("appHeader"));
        auto *bar = s.window.findChild<AppBottomNavigationBar *>();
        QTRY_VERIFY(header->isVisible() && bar->isBarShown());

        // The page asks with the user's click; a notice names the page's origin and the way out,
        // for a few seconds.
        QVERIFY(s.clickElementUntil(QStringLiteral("#go"), [&] { return s.screen->isFullScreen(); }));
        QVERIFY(s.window.windowState().testFlag(Qt::WindowFullScreen));
        QVERIFY(!header->isVisible());
        QVERIFY(!bar->isBarShown());
        auto *notice = s.window.findChild<QLabel *>(QStringLiteral("fullScreenNotice"));
        QVERIFY(notice != nullptr);
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(notice->text(),
                 u"127.0.0.1:" + QString::number(page.port()) + u" is now full screen\nPress Esc to leave full screen");
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 8000);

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
        QVERIFY(s.clickElementUntil(QStringLiteral("#go"), [&] { return s.screen->isFullScreen(); }));
        s.page()->runJavaScript(QStringLiteral("document.exitFullscreen()"));
        QTRY_VERIFY(!s.screen->isFullScreen());
        QVERIFY(!s.window.windowState().testFlag(Qt::WindowFullScreen));
        QVERIFY(header->isVisible());
    }

    // A frame of another origin takes the window only with the user's answer (until then its
    // element fills the view, with the chrome and the question around it), and the notice then
    // names the frame's origin, not the page's.
    void aFrameOfAnotherOriginAsksFirst()
    {
        testing::FixtureServer site;
        testing::FixtureServer other;
        other.addPage(QStringLiteral("/player.html"),
                      "<html><body style='margin:0'><button id='go' style='width:100%;height:100px' "
                      "onclick='document.documentElement.requestFullscreen()'>play</button><script>"
                      "document.addEventListener('fullscreenchange',()=>{parent.postMessage("
                      "document.fullscreenElement?'in':'out','*')})</script></body></html>");
        site.addPage(QStringLiteral("/page.html"),
                     "<html><head><title>Page</title><script>addEventListener('message',e=>{document.title=e.data})"
                     "</script></head><body style='margin:0'><iframe allow='fullscreen' src='" +
                         other.url(QStringLiteral("/player.html")).toString().toUtf8() +
                         "' style='width:300px;height:100px;border:0'></iframe>"
                         "</body></html>");
        testing::ScreenWindow s(site.url(QStringLiteral("/page.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page")));
        const QString frameHost = u"127.0.0.1:" + QString::number(other.url({}).port());
        const auto question = [&]() -> QWidget * {
            QWidget *allow = s.visibleChild(QStringLiteral("allowFullScreen"));
            return allow && allow->isVisible() ? allow->parentWidget() : nullptr;
        };

        // The frame's button fills the frame: a click on the frame is a click on the button.
        QVERIFY(s.clickElementUntil(QStringLiteral("iframe"), [&] { return question() != nullptr; }));
        QVERIFY(question()->findChild<QLabel *>()->text().startsWith(frameHost + u", a frame in this page"));
        QVERIFY(!s.screen->isFullScreen());
        QVERIFY(!s.window.windowState().testFlag(Qt::WindowFullScreen));
        s.clickWidget(QStringLiteral("blockFullScreen"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("out"));
        QVERIFY(!s.screen->isFullScreen());
        QVERIFY(!s.window.windowState().testFlag(Qt::WindowFullScreen));

        // The engine is not left waiting: the frame can ask again, and the user allows it.
        QVERIFY(s.clickElementUntil(QStringLiteral("iframe"), [&] { return question() != nullptr; }));
        s.clickWidget(QStringLiteral("allowFullScreen"));
        QTRY_VERIFY(s.screen->isFullScreen());
        QVERIFY(s.window.windowState().testFlag(Qt::WindowFullScreen));
        auto *notice = s.window.findChild<QLabel *>(QStringLiteral("fullScreenNotice"));
        QVERIFY(notice && notice->isVisible());
        QVERIFY(notice->text().startsWith(frameHost + u" is now full screen"));

        s.window.activateWindow();
        QTest::keyClick(s.renderer(), Qt::Key_Escape);
        QTRY_VERIFY(!s.screen->isFullScreen());
        QTRY_COMPARE(s.page()->title(), QStringLiteral("out"));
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
        QVERIFY(s.clickElementUntil(QStringLiteral("body"), [&] { return renderer->hasFocus(); }));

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
