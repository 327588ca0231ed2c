// Pages that open new windows: pop-ups that talk to their opener, target=_blank links, and
// non-web addresses that must not leave an empty window behind.

#include "platform/web_window/origin_line.h"
#include "platform/web_window/web_window.h"
#include "support/captured_output.h"
#include "support/fixture_server.h"
#include "support/operating_system_handler.h"
#include "support/program_windows.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QScopeGuard>

using namespace siteshell;
using testing::webWindows;

namespace {

// Page that the tests drive by clicking. Its listener turns a posted message into the title "got:"
// plus the data, so a test can read what arrived from the title. The "open" button keeps its
// window in window.popup for a later script to close, "download" opens an empty window and then
// points it at a file, and "keep" opens one that is never given an address.
const QByteArray kOpener =
    "<html><head><title>Opener</title><script>"
    "window.addEventListener('message', function(e){document.title='got:'+e.data});"
    "</script></head><body>"
    "<a id='blank' href='/popup.html?quiet' target='_blank' style='display:block'>blank</a>"
    "<a id='mail' href='mailto:someone@example.com' target='_blank' style='display:block'>mail</a>"
    "<button id='open' onclick=\"window.popup=window.open('/popup.html','signin','width=400,height=300')\">"
    "sign in</button>"
    "<button id='download' onclick=\"var w=window.open('');w.location='/files/receipt.bin'\">download as</button>"
    "<button id='keep' onclick=\"window.kept=window.open('')\">empty</button></body></html>";
// Posts "hello" only when its address has no query. With "/popup.html?quiet" location.search is
// "?quiet" and the opener's title stays as it was, which the tests that check that title depend
// on.
const QByteArray kPopup = "<html><head><title>Popup</title><script>"
                          "if (!location.search && window.opener) window.opener.postMessage('hello', '*');"
                          "</script></head><body>popup</body></html>";

} // namespace

class NewWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A fresh server for each test function or data row, so request counts such as the one for
        // /popup.html start from nothing.
        _server = std::make_unique<testing::FixtureServer>();
        _server->addPage(QStringLiteral("/opener.html"), kOpener);
        _server->addPage(QStringLiteral("/popup.html"), kPopup);
        _server->addDownload(QStringLiteral("/files/receipt.bin"), QByteArray("receipt"),
                             QStringLiteral("receipt.bin"));
        // Qt keeps a bare pointer to the handler and calls its slot by the name given here, so the
        // object has to outlive the registration. A member does, as cleanup() unregisters it.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &_system, "openUrl");
        // The handler object is shared by all tests of the class, so addresses from an earlier one
        // would otherwise still be in the list that is compared as a whole.
        _system.opened.clear();
    }

    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        // Windows that a test leaves open are deleted here, because the next test counts
        // webWindows() from zero.
        qDeleteAll(webWindows());
    }

    void popupReportsBackToItsOpenerAndClosesOnRequest()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/opener.html")));
        // Waiting for the title makes sure that the page has loaded before its button is clicked.
        // The title is optional, so a screen without one just does not match yet.
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Opener")));
        // Opened in answer to the user's click, as a sign-in button does.
        QVERIFY(s.clickElementUntil(QStringLiteral("#open"), [&] { return s.page()->title() == u"got:hello"; }));
        // The page names this window "signin", so another window.open with that name would reuse
        // it instead of raising the count.
        QTRY_COMPARE(webWindows().size(), 1);
        platform::WebWindow *popup = webWindows().first();
        QVERIFY(popup->isVisible());
        QTRY_COMPARE(popup->windowTitle(), QStringLiteral("Popup"));
        // Whose page it is, in sight above it.
        auto *origin = popup->findChild<platform::OriginLine *>();
        QVERIFY(origin && origin->isVisible());
        QCOMPARE(origin->text(), u"127.0.0.1:" + QString::number(_server->url(QString()).port()));
        QVERIFY(popup->findChild<QWidget *>(QStringLiteral("originNotSecure"))->isVisible());

        // The window may be deleted as soon as the page closes it. The QPointer then turns null,
        // where the plain pointer would dangle, so the retried check below accepts a hidden window
        // as well as a deleted one.
        QPointer<platform::WebWindow> guard(popup);
        s.page()->runJavaScript(QStringLiteral("window.popup.close()"));
        QTRY_VERIFY(guard.isNull() || !guard->isVisible());
    }

    // Takes one site through three states: window.open without a click returns null and shows a
    // message, the message's button opens the window that was held back, and a later call from the
    // same site opens its window directly.
    void popupWithoutAUserActionIsBlockedUntilTheUserAllowsIt()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/opener.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Opener")));
        // Runs with no click before it, so the page has no user action to show. A blocked
        // window.open returns null, which makes the title "true". The quiet address keeps the
        // pop-up from writing over that title later.
        s.page()->runJavaScript(QStringLiteral("document.title = String(window.open('/popup.html?quiet') === null)"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("true"));
        QTRY_COMPARE(s.message(), u"Pop-up blocked: 127.0.0.1:" + QString::number(_server->url(QString()).port()));
        QTest::qWait(300); // a fixed pause: no window must open meanwhile
        QCOMPARE(webWindows().size(), 0);

        s.clickWidget(QStringLiteral("messageBarAction")); // "Allow"
        QTRY_COMPARE(webWindows().size(), 1);
        QTRY_COMPARE(webWindows().first()->windowTitle(), QStringLiteral("Popup"));
        QCOMPARE(_server->requests().count(QStringLiteral("/popup.html")), 1); // only once allowed

        // Allowed for this site for the rest of the run: the next one opens without a click.
        s.page()->runJavaScript(QStringLiteral("document.title = String(window.open('/popup.html?quiet') !== null)"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("true"));
        // The first pop-up is still open, so the second one makes two.
        QTRY_COMPARE(webWindows().size(), 2);
    }

    // The page opens an empty window and then sends it to an address that the server answers with
    // a download. No page ever fills that window, so it has to go.
    void newWindowThatBecomesADownloadLeavesNoWindow()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/opener.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Opener")));
        QVERIFY(s.clickElementUntil(QStringLiteral("#download"),
                                    [&] { return s.message().startsWith(u"Downloaded receipt"); }));
        // Retried, since the window may be removed a little later than the message appears.
        QTRY_COMPARE(webWindows().size(), 0);
    }

    void unusedWindowGoesWithItsOpener()
    {
        // Declared outside the inner block so that it can still be asked after the opener's screen
        // is destroyed at the end of that block.
        QPointer<platform::WebWindow> unused;
        {
            testing::ScreenWindow s(_server->url(QStringLiteral("/opener.html")));
            QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Opener")));
            QVERIFY(s.clickElementUntil(QStringLiteral("#keep"), [] { return webWindows().size() == 1; }));
            unused = webWindows().first();
            // window.open('') gives the window nothing to load, so it exists for the script but is
            // not shown.
            QVERIFY(!unused->isVisible());
        }
        // Deletion may be deferred to the event loop, which the retry keeps running.
        QTRY_VERIFY(unused.isNull());
    }

    void blankTargetLinkOpensASeparateWindow()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/opener.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Opener")));
        // A single click, as each further one could open another window and break the count of
        // one.
        QVERIFY(s.clickElement(QStringLiteral("#blank")));
        QTRY_COMPARE(webWindows().size(), 1);
        QTRY_COMPARE(webWindows().first()->windowTitle(), QStringLiteral("Popup"));
        QCOMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Opener"))); // the screen stays
    }

    void nonWebAddressInANewWindowOpensNoWindow()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/opener.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Opener")));
        // Capturing begins after the page has loaded, so the text checked at the end comes from
        // the click and what follows it.
        testing::CapturedOutput output(stdout);
        QVERIFY(s.clickElement(QStringLiteral("#mail"))); // a new-window target
        // Compares the whole list: the address must be handed over exactly once.
        QTRY_COMPARE(_system.opened, QList<QUrl>{QUrl(QStringLiteral("mailto:someone@example.com"))});
        QTest::qWait(300); // a fixed pause: no window must be shown meanwhile
        // A window object may still exist at this point. What matters first is that none is
        // visible; that it is also deleted is checked after the loop.
        for (platform::WebWindow *window : webWindows()) {
            QVERIFY(!window->isVisible());
        }
        QTRY_COMPARE(webWindows().size(), 0); // the unused window is deleted
        QVERIFY(output.text().contains("uri: mailto:someone@example.com\n"));
    }

    void originLineNamesThePagesOrigin_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("secure");
        QTest::newRow("https") << "https://accounts.example.com/sign-in?x=1"
                               << "accounts.example.com" << true;
        QTest::newRow("http with a port") << "http://127.0.0.1:8080/a"
                                          << "127.0.0.1:8080" << false;
        // The host stays in its "xn--" form. Decoded, it would look almost the same as a
        // well-known name.
        QTest::newRow("a look-alike international name") << "https://xn--pple-43d.com/"
                                                         << "xn--pple-43d.com" << true;
        // A data: address has no host, so the scheme stands in for it. The line shows neither the
        // secure nor the not-secure mark for this row.
        QTest::newRow("content made by the opener") << "data:text/html,<b>x</b>"
                                                    << "data:" << false;
    }

    void originLineNamesThePagesOrigin()
    {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        QFETCH(bool, secure);
        QWidget window;
        auto *line = new platform::OriginLine(&window);
        line->setUrl(QUrl(address));
        // isVisible() is true only when all the parents are shown too, so the marks can be checked
        // only after the window is.
        window.show();
        QCOMPARE(line->text(), shown);
        QCOMPARE(line->findChild<QWidget *>(QStringLiteral("originSecure"))->isVisible(), secure);
        // The prefix covers both http and https. For the data: row it is false, so the not-secure
        // mark must be hidden although "secure" is false as well.
        const bool web = address.startsWith(u"http");
        QCOMPARE(line->findChild<QWidget *>(QStringLiteral("originNotSecure"))->isVisible(), web && !secure);
        QCOMPARE(line->findChild<QWidget *>(QStringLiteral("originOpenInBrowser"))->isVisible(), web);
        QVERIFY(
            line->findChild<QWidget *>(QStringLiteral("originHost"))->accessibleName().startsWith(u"Page of " + shown));
    }

    // Links to other sites that open a new window go to the user's browser, as written; a
    // script's sign-in window on another site, which answers its opener, stays in the program.
    void otherSitesGoToTheBrowserAndSignInWindowsStay()
    {
        testing::FixtureServer other; // another port: another origin
        other.addPage(QStringLiteral("/news.html"), "<html><head><title>News</title></head><body>news</body></html>");
        other.addPage(QStringLiteral("/signin.html"),
                      "<html><head><title>Identity</title><script>"
                      "window.opener.postMessage('signed in', '*'); setTimeout(function(){ window.close(); }, 300);"
                      "</script></head><body>identity</body></html>");
        // The address holds the other server's port, known only at run time, so the page that
        // links to it is built here and not as a constant.
        const QUrl news = other.url(QStringLiteral("/news.html"));
        _server->addPage(QStringLiteral("/links.html"),
                         "<html><head><title>Links</title><script>"
                         "window.addEventListener('message', function(e){document.title='got:'+e.data});"
                         "</script></head><body style='margin:0'>"
                         "<a href='" +
                             news.toEncoded() +
                             "' target='_blank' id='news' style='display:block'>news</a>"
                             "<button id='signIn' onclick=\"window.open('" +
                             other.url(QStringLiteral("/signin.html")).toEncoded() +
                             "')\">sign in</button>"
                             "</body></html>");
        testing::OperatingSystemHandler browser;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "openUrl");
        // Locals are destroyed in reverse order: first the screen, then this guard, which
        // unregisters the handler, and the handler object last. Qt therefore never holds a pointer
        // to a destroyed handler, also when a check returns early.
        const auto restore = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); });
        testing::ScreenWindow s(_server->url(QStringLiteral("/links.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Links")));

        testing::CapturedLog log;
        QVERIFY(s.clickElementUntil(QStringLiteral("#news"), [&] { return !browser.opened.isEmpty(); }));
        QCOMPARE(browser.opened, QList<QUrl>{news});
        QTRY_VERIFY(webWindows().isEmpty()); // none shown, none left
        const QByteArray line = "opened in browser: " + news.toEncoded() + '\n';
        QVERIFY(log.text().contains(line));
        // The address went to the browser without the program requesting the page itself.
        QCOMPARE(other.requests().count(QStringLiteral("/news.html")), 0);

        // The sign-in page posts its message first and closes 300 ms later, so the opener has the
        // answer before the window goes.
        QVERIFY(s.clickElementUntil(QStringLiteral("#signIn"), [&] { return s.page()->title() == u"got:signed in"; }));
        // The empty list is tested first, because first() must not be called on one.
        QTRY_VERIFY(webWindows().isEmpty() || !webWindows().first()->isVisible()); // it closed itself
        // Still the one address from the news link: the sign-in window added none.
        QCOMPARE(browser.opened.size(), 1);
    }

private:
    std::unique_ptr<testing::FixtureServer> _server;
    testing::OperatingSystemHandler _system;
};

SITESHELL_TEST_MAIN(NewWindowsTest)
#include "new_windows_test.moc"
