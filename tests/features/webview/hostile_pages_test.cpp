// What a hostile page can try against the user: reports it forges in its console, windows made
// every way the program makes them, and actions of the user it would borrow.

#include "platform/notifications/app_badge.h"
#include "platform/ui/question_bar.h"
#include "platform/web_view/intercepting_page.h"
#include "platform/web_window/web_window.h"
#include "support/captured_output.h"
#include "support/fixture_server.h"
#include "support/operating_system_handler.h"
#include "support/page_input.h"
#include "support/program_windows.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QSignalSpy>

#include <utility>

using namespace siteshell;
using testing::openQuestions;
using testing::webWindows;

namespace {

const QByteArray kOpener =
    "<html><head><title>Opener</title></head><body style='margin:0'>"
    "<button id='open' onclick=\"window.popup=window.open('/popup.html','w','width=400,height=300')\">open</button>"
    "<button id='twice' onclick=\"location.href='mailto:first@example.com';"
    "setTimeout(function(){location.href='mailto:second@example.com'},1500)\">two launches</button>"
    "<a id='five' href='/five.html'>five</a></body></html>";
const QByteArray kPopup = "<html><head><title>Popup</title></head><body style='margin:0'>"
                          "<a id='app' href='myapp:orders' style='display:block;width:300px;height:100px'>app</a>"
                          "</body></html>";
/// A page that starts five downloads as soon as it has loaded.
const QByteArray kFiveDownloads =
    "<html><head><title>Five</title><script>window.addEventListener('load', function(){"
    "for (var i = 1; i <= 5; i++) { var a = document.createElement('a'); a.href = '/files/f' + i + '.bin';"
    " a.download = 'f' + i + '.bin'; document.body.appendChild(a); a.click(); }});</script></head>"
    "<body>five</body></html>";

} // namespace

class HostilePagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        _server = std::make_unique<testing::FixtureServer>();
        _server->addPage(QStringLiteral("/opener.html"), kOpener);
        _server->addPage(QStringLiteral("/popup.html"), kPopup);
        _server->addPage(QStringLiteral("/five.html"), kFiveDownloads);
        for (int i = 1; i <= 5; ++i) {
            const QString name = u"f" + QString::number(i) + u".bin";
            _server->addDownload(u"/files/" + name, QByteArray("file ") + QByteArray::number(i), name);
        }
        _server->addDownload(QStringLiteral("/files/late.bin"), QByteArray("late"), QStringLiteral("late.bin"));
        for (const char *scheme : {"mailto", "myapp", "file"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &_system, "openUrl");
        }
        _system.opened.clear();
    }

    void cleanup()
    {
        for (const char *scheme : {"mailto", "myapp", "file"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
        qDeleteAll(webWindows());
    }

    // A console line cannot report a blocked pop-up, and what the top document's script reports
    // through our own script is its request, for web addresses only: "Allow" opens it as the
    // page's click would.
    void forgedPopupReportIsOnlyARequest()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/opener.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Opener")));
        const QUrl popup = _server->url(QStringLiteral("/popup.html"));
        const auto request = [&](const QString &detail) {
            return u"document.dispatchEvent(new CustomEvent('\\u2063siteshell-request', {detail: '" + detail + u"'}));";
        };
        s.page()->runJavaScript(u"console.info('\\u2063siteshell:popup-blocked " + popup.toString() + u"');" +
                                request(QStringLiteral("blocked file:///etc/hostname")) +
                                request(QStringLiteral("blocked myapp:orders")) +
                                request(QStringLiteral("blocked data:text/html,x")) + u"document.title = 'forged'");
        QTRY_COMPARE(s.page()->title(), QStringLiteral("forged"));
        QTest::qWait(300); // a fixed pause: no message must appear meanwhile
        QCOMPARE(s.message(), QString());

        s.page()->runJavaScript(request(u"blocked " + popup.toString()));
        QTRY_COMPARE(s.message(), u"Pop-up blocked: 127.0.0.1:" + QString::number(popup.port()));
        s.clickWidget(QStringLiteral("messageBarAction")); // "Allow"
        QTRY_COMPARE(webWindows().size(), 1);
        QTRY_COMPARE(webWindows().first()->windowTitle(), QStringLiteral("Popup"));
        QVERIFY(_system.opened.isEmpty());
    }

    // The unread count is the top document's: a frame of another origin that writes the report's
    // mark to the console sets nothing.
    void badgeComesOnlyFromTheTopDocument()
    {
        testing::FixtureServer other;
        other.addPage(QStringLiteral("/frame.html"),
                      "<html><body><script>"
                      "console.debug('\\u2063siteshell:badge 5');"
                      "console.debug('\\u2063siteshell:badge 0123456789abcdef0123456789abcdef 6');"
                      "document.dispatchEvent(new CustomEvent('\\u2063siteshell-badge', {detail: '7'}));"
                      "parent.postMessage('frame done', '*');"
                      "</script></body></html>");
        _server->addPage(QStringLiteral("/framed.html"),
                         "<html><head><title>Framed</title><script>"
                         "addEventListener('message', function(e){ document.title = e.data; });"
                         "</script></head><body><iframe src='" +
                             other.url(QStringLiteral("/frame.html")).toEncoded() + "'></iframe></body></html>");
        testing::ScreenWindow s(_server->url(QStringLiteral("/framed.html")));
        QSignalSpy reported(qobject_cast<platform::InterceptingPage *>(s.page()),
                            &platform::InterceptingPage::appBadgeReported);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("frame done"));
        QTest::qWait(200); // a fixed pause: no report must arrive meanwhile
        QCOMPARE(reported.size(), 0);

        s.page()->runJavaScript(QStringLiteral("navigator.setAppBadge(3)"));
        QTRY_COMPARE(reported.size(), 1);
        QCOMPARE(reported.first().first().value<platform::BadgeCount>(), (platform::BadgeCount{3, false}));
    }

    void everyWindowDecidesItsNavigations_data()
    {
        QTest::addColumn<QString>("madeBy");
        QTest::newRow("a page's pop-up") << "pop-up";
        QTest::newRow("a blocked pop-up the user allowed") << "allowed";
        QTest::newRow("the program's own window for a web address") << "program";
    }

    // However a window was made, its page is refused local files, launches without the user and
    // content it made itself, and the user is asked before another application gets a link.
    void everyWindowDecidesItsNavigations()
    {
        QFETCH(QString, madeBy);
        testing::ScreenWindow s(_server->url(QStringLiteral("/opener.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Opener")));
        const QUrl popup = _server->url(QStringLiteral("/popup.html"));
        if (madeBy == u"pop-up") {
            QVERIFY(s.clickElementUntil(QStringLiteral("#open"), [] { return !webWindows().isEmpty(); }));
        } else if (madeBy == u"allowed") {
            s.page()->runJavaScript(u"window.open('" + popup.toString() + u"')");
            QTRY_VERIFY(s.message().startsWith(u"Pop-up blocked"));
            s.clickWidget(QStringLiteral("messageBarAction"));
        } else {
            platform::WebWindow::open(popup);
        }
        QTRY_COMPARE(webWindows().size(), 1);
        platform::WebWindow *window = webWindows().first();
        QTRY_COMPARE(window->windowTitle(), QStringLiteral("Popup"));
        QWebEnginePage *page = window->view()->page();

        // Loads that reach the window's decision (the engine itself stops a script's navigation to
        // a local file, and any launch of another application without a click, before it asks).
        testing::CapturedLog log;
        page->runJavaScript(QStringLiteral("location.href = 'myapp:orders'"));
        // Each load in turn, once the one before has reached the decision and been refused.
        const QList<std::pair<QString, QByteArray>> loads = {
            {QStringLiteral("file:///etc/hostname"), "blocked local file: file:///etc/hostname\n"},
            {QStringLiteral("data:text/html,<title>made</title>"), "blocked page-made address: data:"}};
        for (const auto &[address, refusal] : loads) {
            page->load(QUrl(address));
            QTRY_VERIFY2(log.text().contains(refusal), log.text().constData());
        }
        const QString lines = QString::fromUtf8(log.text());
        QVERIFY2(lines.contains(u"blocked local file: file:///etc/hostname\n"), qPrintable(lines));
        QCOMPARE(page->url(), popup);
        QVERIFY(_system.opened.isEmpty());

        // The user's click on another application's link in the window: asked first, there.
        QVERIFY(testing::clickElement(window->view(), QStringLiteral("#app")));
        QTRY_COMPARE(openQuestions(*window).size(), 1);
        QVERIFY(openQuestions(*window).first()->text().contains(u"\"myapp:\" link"));
        QCOMPARE(openQuestions(s.window).size(), 0);
        auto *open =
            openQuestions(*window).first()->findChild<QAbstractButton *>(QStringLiteral("externalApplicationOpen"));
        QVERIFY(open);
        QTRY_VERIFY(open->isEnabled());
        QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
        QTRY_COMPARE(_system.opened, QList<QUrl>{QUrl(QStringLiteral("myapp:orders"))});
        QCOMPARE(page->url(), popup);
    }

    // A click in the main window is no action in a pop-up that starts a download later.
    void popupDownloadLongAfterItOpenedWaitsForTheUser()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/opener.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Opener")));
        QVERIFY(s.clickElementUntil(QStringLiteral("#open"), [] { return !webWindows().isEmpty(); }));
        platform::WebWindow *window = webWindows().first();
        QTRY_COMPARE(window->windowTitle(), QStringLiteral("Popup"));
        window->view()->page()->runJavaScript(
            QStringLiteral("setTimeout(function(){ location.href = '/files/late.bin'; }, 7000)"));
        QTest::qWait(6500); // a fixed pause: the user's click comes shortly before the pop-up's late download
        s.touch(); // the user works in the main window meanwhile
        QTRY_COMPARE_WITH_TIMEOUT(openQuestions(*window).size(), 1, 5000);
        QVERIFY2(openQuestions(*window).first()->text().endsWith(u"wants to download a file: late.bin"),
                 qPrintable(openQuestions(*window).first()->text()));
        QVERIFY(!QFile::exists(QDir(platform::downloadFolder()).filePath(QStringLiteral("late.bin"))));
    }

    // The click that led to a page is used up by that page's arrival: what it starts at load
    // waits for the user, with one question for all of it.
    void pageReachedByAClickAsksOnceForItsDownloads()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/opener.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Opener")));
        QVERIFY(s.clickElementUntil(QStringLiteral("#five"), [&] { return s.screen->currentTitle() == u"Five"; }));
        QTRY_VERIFY(!openQuestions(s.window).isEmpty());
        QTRY_VERIFY(openQuestions(s.window).first()->text().contains(u"wants to download 5 files"));
        QCOMPARE(openQuestions(s.window).size(), 1);
        for (int i = 1; i <= 5; ++i) {
            QVERIFY(!QFile::exists(QDir(platform::downloadFolder()).filePath(u"f" + QString::number(i) + u".bin")));
        }
    }

    // The click on "Allow" opens the window and lets nothing else through: what its page starts as
    // it loads waits for the user.
    void allowedWindowsPageAsksForItsDownloads()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/opener.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Opener")));
        s.page()->runJavaScript(u"window.open('" + _server->url(QStringLiteral("/five.html")).toString() + u"')");
        QTRY_VERIFY(s.message().startsWith(u"Pop-up blocked"));
        s.clickWidget(QStringLiteral("messageBarAction"));
        QTRY_COMPARE(webWindows().size(), 1);
        platform::WebWindow *window = webWindows().first();
        QTRY_COMPARE(window->windowTitle(), QStringLiteral("Five"));
        QTRY_VERIFY(!openQuestions(*window).isEmpty());
        QTRY_VERIFY2(openQuestions(*window).first()->text().contains(u"wants to download 5 files"),
                     qPrintable(openQuestions(*window).first()->text()));
        QVERIFY(!QFile::exists(QDir(platform::downloadFolder()).filePath(QStringLiteral("f1.bin"))));
    }

    // One click lets one application open; the page's second launch needs a click of its own.
    void secondLaunchNeedsANewClick()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/opener.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Opener")));
        testing::CapturedOutput output(stdout);
        QVERIFY(s.clickElementUntil(QStringLiteral("#twice"), [&] { return !_system.opened.isEmpty(); }));
        QTest::qWait(
            2500); // a fixed pause: the page's second launch comes 1.5 s after the click, and must not go through
        QCOMPARE(_system.opened, QList<QUrl>{QUrl(QStringLiteral("mailto:first@example.com"))});
        QVERIFY(!output.text().contains("uri: mailto:second"));
    }

private:
    std::unique_ptr<testing::FixtureServer> _server;
    testing::OperatingSystemHandler _system;
};

SITESHELL_TEST_MAIN(HostilePagesTest)
#include "hostile_pages_test.moc"
