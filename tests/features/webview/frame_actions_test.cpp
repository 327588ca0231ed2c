// A frame of another origin in the site's page: the user's press counts only for the document
// that received it, one press saves at most three files, and only the site's own top document can
// report a blocked pop-up or a script's window.

#include "platform/downloads/download_keeper.h"
#include "platform/web_window/web_window.h"
#include "support/captured_output.h"
#include "support/fixture_server.h"
#include "support/operating_system_handler.h"
#include "support/program_windows.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QDesktopServices>
#include <QDir>
#include <QScopeGuard>
#include <QWebEngineFrame>
#include <QWebEngineView>

using namespace siteshell;
using testing::openQuestions;
using testing::webWindows;

namespace {

/// Saves five files of the document's own origin named `<prefix>1.bin` to `<prefix>5.bin`.
const QByteArray kSaveFive = "function saveFive(prefix){for(var i=1;i<=5;i++){var a=document.createElement('a');"
                             "a.href='/files/'+prefix+i+'.bin';a.download=prefix+i+'.bin';"
                             "document.body.appendChild(a);a.click();}}";

/// A frame that saves five files on the first click on its button, and with `?loop` one file
/// every 300 ms, twelve in all, from its load on; it tells its parent when it is ready and done.
const QByteArray kFrame =
    "<html><body style='margin:0;background:#ddd'>"
    "<button id='save' style='width:200px;height:100px' onclick=\""
    "if(!window.saved){window.saved=true;saveFive('x');parent.postMessage('frame clicked','*');}\">save</button>"
    "<script>" +
    kSaveFive +
    "if(location.search==='?loop'){var n=0;var t=setInterval(function(){n++;var a=document.createElement('a');"
    "a.href='/files/loop'+n+'.bin';a.download='loop'+n+'.bin';document.body.appendChild(a);a.click();"
    "if(n>=12){clearInterval(t);parent.postMessage('loop done','*');}},300);}"
    "parent.postMessage('frame ready','*');</script></body></html>";

/// The site's page with the frame of `frameUrl` at its top left, as large as the frame's button,
/// and a button of its own.
QByteArray framedPage(const QUrl &frameUrl)
{
    return "<html><head><title>Framed</title><script>" + kSaveFive +
           "addEventListener('message',function(e){document.title=e.data;});</script></head>"
           "<body style='margin:0'><iframe src='" +
           frameUrl.toEncoded() +
           "' style='width:200px;height:100px;border:0'></iframe>"
           "<button id='save' onclick=\""
           "if(!window.saved){window.saved=true;saveFive('s');document.title='top clicked';}\">save</button>"
           "</body></html>";
}

/// The files in the user's download folder.
QStringList savedFiles()
{
    return QDir(platform::downloadFolder()).entryList(QDir::Files);
}

/// The page's one frame.
QWebEngineFrame frameOf(QWebEnginePage *page)
{
    return page->mainFrame().children().value(0, page->mainFrame());
}

} // namespace

class FrameActionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QDir(platform::downloadFolder()).removeRecursively();
        _site = std::make_unique<testing::FixtureServer>();
        _other = std::make_unique<testing::FixtureServer>(); // another port: another origin
        _other->addPage(QStringLiteral("/frame.html"), kFrame);
        _site->addPage(QStringLiteral("/popup.html"), "<html><head><title>Popup</title></head><body></body></html>");
        for (int i = 1; i <= 12; ++i) {
            const QString number = QString::number(i);
            for (const QString &prefix : {QStringLiteral("s"), QStringLiteral("x"), QStringLiteral("loop")}) {
                testing::FixtureServer &server = prefix == u"s" ? *_site : *_other;
                server.addDownload(u"/files/" + prefix + number + u".bin", prefix.toUtf8() + number.toUtf8(),
                                   prefix + number + u".bin");
            }
        }
    }

    void cleanup() { qDeleteAll(webWindows()); }

    void pressCountsForItsOwnDocumentAndForThreeFiles_data()
    {
        QTest::addColumn<bool>("frameLoops");
        QTest::addColumn<QString>("click"); // where the user clicks: nowhere, the site's content, a button
        QTest::addColumn<QStringList>("saved");
        QTest::newRow("a frame's download loop, no click") << true << "nowhere" << QStringList{};
        QTest::newRow("a frame's download loop, a click on the site's content")
            << true << "site content" << QStringList{};
        QTest::newRow("a click in the top document that saves five")
            << false << "top button" << QStringList{"s1.bin", "s2.bin", "s3.bin"};
        QTest::newRow("a click in the frame that saves five")
            << false << "frame button" << QStringList{"x1.bin", "x2.bin", "x3.bin"};
    }

    // What a frame saves counts only a press in the frame itself; one press saves three files at
    // most, and the rest wait for the user's answer.
    void pressCountsForItsOwnDocumentAndForThreeFiles()
    {
        QFETCH(bool, frameLoops);
        QFETCH(QString, click);
        QFETCH(QStringList, saved);
        _site->addPage(
            QStringLiteral("/framed.html"),
            framedPage(_other->url(frameLoops ? QStringLiteral("/frame.html?loop") : QStringLiteral("/frame.html"))));
        testing::ScreenWindow s(_site->url(QStringLiteral("/framed.html")));
        QTRY_VERIFY(s.page()->title() == u"frame ready" || s.page()->title() == u"loop done" ||
                    !openQuestions(s.window).isEmpty());
        if (click == u"site content") {
            // While the frame goes on saving, the user works in the site's own content.
            QTRY_VERIFY(!openQuestions(s.window).isEmpty());
            for (int i = 0; i < 4; ++i) {
                s.touch();
                QTest::qWait(400);
            }
        } else if (click == u"top button") {
            QVERIFY(s.clickElementUntil(QStringLiteral("#save"), [&] { return s.page()->title() == u"top clicked"; }));
        } else if (click == u"frame button") {
            // The frame is its button's size: a click on the frame is a click on the button.
            QVERIFY(
                s.clickElementUntil(QStringLiteral("iframe"), [&] { return s.page()->title() == u"frame clicked"; }));
        }
        if (frameLoops) {
            QTRY_COMPARE_WITH_TIMEOUT(s.page()->title(), QStringLiteral("loop done"), 10'000);
        } else {
            QTRY_COMPARE(savedFiles(), saved);
        }
        QTRY_VERIFY(!openQuestions(s.window).isEmpty());
        QTest::qWait(1000); // a fixed pause: nothing more must be saved meanwhile
        QCOMPARE(savedFiles(), saved);
        const QString question = openQuestions(s.window).first()->text();
        if (!frameLoops) {
            QVERIFY2(question.contains(u"wants to download 2 files"), qPrintable(question));
        }
    }

    // Reports that a frame's script writes, of a blocked pop-up or of a window it opens, are not
    // taken: only the site's top document asks for a window, through our own script.
    void framesReportsAreIgnored()
    {
        testing::FixtureServer news;
        news.addPage(QStringLiteral("/news.html"), "<html><head><title>News</title></head><body>news</body></html>");
        const QUrl newsUrl = news.url(QStringLiteral("/news.html"));
        const QByteArray bank = "http://bank.example.com/";
        // Every 100 ms, all the ways a frame can write the reports.
        _other->addPage(QStringLiteral("/forger.html"),
                        "<html><body><script>setInterval(function(){"
                        "window.open('" +
                            _site->url(QStringLiteral("/popup.html")).toEncoded() +
                            "');"
                            "console.info('\\u2063siteshell:popup-blocked " +
                            bank +
                            "');"
                            "console.info('\\u2063siteshell:script-opens-window');"
                            "console.debug('\\u2063siteshell:document 0123456789abcdef0123456789abcdef blocked 1 " +
                            "http://127.0.0.1:" + QByteArray::number(_site->url(QString()).port()) + " " + bank +
                            "');"
                            "['blocked " +
                            bank + "','open 1 " + newsUrl.toEncoded() +
                            "'].forEach(function(d){"
                            "document.dispatchEvent(new CustomEvent('\\u2063siteshell-request',{detail:d}));});"
                            "},100);parent.postMessage('forging','*');</script></body></html>");
        _site->addPage(QStringLiteral("/links.html"),
                       "<html><head><title>Links</title><script>"
                       "addEventListener('message',function(e){document.title=e.data;});</script></head>"
                       "<body style='margin:0'><a href='" +
                           newsUrl.toEncoded() +
                           "' target='_blank' id='news' style='display:block'>news</a><iframe src='" +
                           _other->url(QStringLiteral("/forger.html")).toEncoded() +
                           "'></iframe>"
                           "</body></html>");
        testing::OperatingSystemHandler browser;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "openUrl");
        const auto restore = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); });
        testing::ScreenWindow s(_site->url(QStringLiteral("/links.html")));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("forging"));
        QTest::qWait(1000); // a fixed pause: no bar must appear meanwhile
        QCOMPARE(s.message(), QString());

        // The site's own link to another site, followed by the user into a new window, still goes
        // to the user's browser: the frame's word that a script opens a window changes nothing.
        QVERIFY(s.clickElementUntil(QStringLiteral("#news"), [&] { return !browser.opened.isEmpty(); }));
        QCOMPARE(browser.opened, QList<QUrl>{newsUrl});
        QTRY_VERIFY(webWindows().isEmpty());

        // The top document's own blocked window is reported.
        s.page()->runJavaScript(QStringLiteral("window.open('/popup.html')"));
        QTRY_COMPARE(s.message(), u"Pop-up blocked: 127.0.0.1:" + QString::number(_site->url(QString()).port()));
    }

    // "Allow" lets the site's top documents open windows for the rest of the run, not its frames.
    void allowedPopupsAreTheTopDocumentsOnly()
    {
        _other->addPage(QStringLiteral("/quiet.html"), "<html><body>frame</body></html>");
        _site->addPage(QStringLiteral("/page.html"), "<html><head><title>Page</title></head><body><iframe src='" +
                                                         _other->url(QStringLiteral("/quiet.html")).toEncoded() +
                                                         "'></iframe></body></html>");
        testing::ScreenWindow s(_site->url(QStringLiteral("/page.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page")));
        QTRY_VERIFY(frameOf(s.page()).url().path() == u"/quiet.html");
        s.page()->runJavaScript(QStringLiteral("window.open('/popup.html?first')"));
        QTRY_VERIFY(s.message().startsWith(u"Pop-up blocked"));
        s.clickWidget(QStringLiteral("messageBarAction")); // "Allow"
        QTRY_COMPARE(webWindows().size(), 1);

        // The engine hands the frame a window at once; it is refused before it is ever made.
        testing::CapturedLog log;
        frameOf(s.page()).runJavaScript(u"window.open('" + _site->url(QStringLiteral("/popup.html?frame")).toString() +
                                        u"')");
        QTRY_VERIFY2(log.text().contains("window refused: "), log.text().constData());
        QTest::qWait(500); // a fixed pause: no window must open meanwhile
        QCOMPARE(webWindows().size(), 1);
        QCOMPARE(_site->requests().count(QStringLiteral("/popup.html")), 1); // the allowed one only

        s.page()->runJavaScript(QStringLiteral("document.title = String(window.open('/popup.html?top') !== null)"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("true"));
        QTRY_COMPARE(webWindows().size(), 2);
    }

    // A window of another origin that the site opened, and that keeps it as its opener, sends the
    // site's page to a mail address just after the user's click in the site: that click is not
    // its own, so nothing goes to the operating system. (The engine itself refuses a download
    // started that way.)
    void anOpenersNavigationByAnotherOriginUsesNoPressOfTheSite()
    {
        testing::OperatingSystemHandler system;
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &system, "openUrl");
        const auto restore = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); });
        _other->addPage(QStringLiteral("/sender.html"),
                        "<html><head><title>Sender</title></head><body><script>setTimeout(function(){"
                        "opener.location='mailto:someone@example.com';document.title='sent';},300);"
                        "</script></body></html>");
        _site->addPage(QStringLiteral("/opens.html"),
                       "<html><head><title>Opens</title></head><body style='margin:0'>"
                       "<button id='open' onclick=\"window.open('" +
                           _other->url(QStringLiteral("/sender.html")).toEncoded() +
                           "','sender','width=400,height=300');document.title='opened'\">open</button></body></html>");
        testing::ScreenWindow s(_site->url(QStringLiteral("/opens.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Opens")));
        QVERIFY(s.clickElementUntil(QStringLiteral("#open"), [&] { return s.page()->title() == u"opened"; }));
        QTRY_COMPARE(webWindows().size(), 1);
        QTRY_COMPARE(webWindows().first()->findChild<QWebEngineView *>()->page()->title(), QStringLiteral("sent"));
        QTest::qWait(1000); // a fixed pause: nothing must be launched meanwhile
        QCOMPARE(system.opened, QList<QUrl>());

        // The site's own page still sends the user's mail link on.
        s.page()->runJavaScript(
            QStringLiteral("document.body.innerHTML = \"<a id='mail' href='mailto:me@example.com'>mail</a>\""));
        QVERIFY(s.clickElementUntil(QStringLiteral("#mail"), [&] { return !system.opened.isEmpty(); }));
        QCOMPARE(system.opened, QList<QUrl>{QUrl(QStringLiteral("mailto:me@example.com"))});
    }

private:
    std::unique_ptr<testing::FixtureServer> _site;
    std::unique_ptr<testing::FixtureServer> _other;
};

SITESHELL_TEST_MAIN(FrameActionsTest)
#include "frame_actions_test.moc"
