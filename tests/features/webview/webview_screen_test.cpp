// The screen on the real engine, against pages served on 127.0.0.1.

#include "features/analytics/data/analytics_repository.h"
#include "features/config/data/config_repository.h"
#include "features/webview/domain/webview_bloc.h"
#include "features/webview/presentation/webview_widget.h"
#include "features/webview_header/domain/webview_header_bloc.h"
#include "platform/state/state_holder_scope.h"
#include "platform/ui/progress_indicator.h"
#include "platform/ui/question_bar.h"
#include "platform/web_window/origin_line.h"
#include "support/captured_output.h"
#include "support/fixture_server.h"
#include "support/operating_system_handler.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace siteshell;
using testing::FixtureServer;
using testing::ScreenWindow;

namespace {

const QByteArray kPageA = "<html><head><title>Page A</title></head><body>"
                          "<a id='mail' href='mailto:someone@example.com'>mail</a> "
                          "<a id='b' href='/b.html'>b</a> "
                          "<a id='app' href='myapp://open/item?id=7'>app</a> "
                          "<a id='file' href='file:///etc/hostname'>file</a></body></html>";
const QByteArray kPageB = "<html><head><title>Page B</title></head><body>B</body></html>";
// The frame asks for a custom scheme as soon as it loads, with no click involved.
const QByteArray kFramePage = "<html><head><title>Frame</title></head><body>"
                              "<iframe src='myapp://inside'></iframe></body></html>";

} // namespace

class WebviewScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this before each test function and each data row, so no request count or page
    // carries over.
    void init()
    {
        _server = std::make_unique<FixtureServer>();
        _server->addPage(QStringLiteral("/a.html"), kPageA);
        _server->addPage(QStringLiteral("/b.html"), kPageB);
        _server->addPage(QStringLiteral("/frame.html"), kFramePage);
        for (const char *scheme : {"mailto", "file", "myapp"}) {
            // Sends addresses of these schemes to the recording object instead of the desktop, so
            // no mail program opens and each launch can be counted.
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &_system, "openUrl");
        }
        // The recorder is a member of the test object and outlives single tests, so its list is
        // emptied by hand.
        _system.opened.clear();
    }

    void cleanup()
    {
        for (const char *scheme : {"mailto", "file", "myapp"}) {
            // Handlers are registered for the whole process, so they are taken back after each
            // test.
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }

    void startAddressLoadsAndTheIndicatorGoes()
    {
        // Started before the window exists, because the first line is printed while the page
        // begins to load.
        testing::CapturedOutput output(stdout);
        const QUrl a = _server->url(QStringLiteral("/a.html"));
        ScreenWindow s(a);
        auto *indicator = s.screen->findChild<platform::CircularProgressIndicator *>();
        // Checked before the event loop has run, so the page cannot have finished yet.
        QVERIFY(indicator->isVisible());
        QTRY_VERIFY(s.screen->isLoaded());
        QVERIFY(!indicator->isVisible());
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));
        QCOMPARE(s.screen->currentUrl(), a.toString());
        // The whole output is compared, so an extra line or a second load of the page fails as
        // well. The -1 and 0 are the index and size of the still empty history.
        QCOMPARE(QString::fromUtf8(output.text()), u"onLoadStart: " + a.toString() +
                                                       u", -1, 0\n"
                                                       u"onLoadStart: not in history\n"
                                                       u"history: " +
                                                       a.toString() + u"\n");
    }

    // Drawn from the first frame, while the page has not answered yet.
    void indicatorShowsWhileThePageLoads()
    {
        QTcpServer silent; // accepts and never answers: the page keeps loading
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> held;
        // Sockets are taken and kept open, so the engine sees a live connection with no answer and
        // not a failure.
        connect(&silent, &QTcpServer::newConnection, this, [&] { held.append(silent.nextPendingConnection()); });
        QUrl start(QStringLiteral("http://127.0.0.1/slow.html"));
        start.setPort(silent.serverPort());
        ScreenWindow s(start);
        auto *indicator = s.screen->findChild<platform::CircularProgressIndicator *>();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        // Waits until the engine has connected, which makes sure that a load is really under way
        // when the indicator is checked.
        QTRY_VERIFY(!held.isEmpty());
        QVERIFY(indicator->isVisible());
        QVERIFY(!s.screen->isLoaded());
        const QImage frame = indicator->grab().toImage();
        int arcPixels = 0;
        // Counts pixels with more than 100 green and less than 60 red. White (255 red) and black
        // (0 green) both fall outside, so what counts is the coloured arc.
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                const QColor pixel = frame.pixelColor(x, y);
                arcPixels += pixel.green() > 100 && pixel.red() < 60 ? 1 : 0; // the theme's green
            }
        }
        // Asks for more than a few stray pixels without fixing the arc's exact size, which changes
        // as it turns.
        QVERIFY2(arcPixels > 20, qPrintable(QString::number(arcPixels)));
    }

    // An address's text is the address as written: escapes stay escapes in every line and copy.
    void addressesKeepTheirEscapes_data()
    {
        QTest::addColumn<QString>("path"); // as the server sees it
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("space") << "/a b.html" << QByteArray("/a%20b.html");
        // The server matches on the path alone, so the query is missing from the first column.
        // Decoded, %23 would become '#' and turn the rest into a fragment.
        QTest::newRow("hash in the query") << "/q.html" << QByteArray("/q.html?tag=%23new");
        // The letter U+00E9 is the two bytes C3 A9 in UTF-8, hence %C3%A9.
        QTest::newRow("non-ASCII") << QStringLiteral("/caf\u00e9.html") << QByteArray("/caf%C3%A9.html");
        // Decoding %25 would leave a bare percent sign, which is no longer a valid escape.
        QTest::newRow("escaped percent") << "/p.html" << QByteArray("/p.html?rate=5%25");
    }

    void addressesKeepTheirEscapes()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, written);
        _server->addPage(path, "<html><head><title>Escaped</title></head><body>e</body></html>");
        // Put together from bytes, because QUrl::toString() would by default turn %20 back into a
        // space and spoil the expectation.
        const QByteArray address =
            "http://127.0.0.1:" + QByteArray::number(_server->url(QStringLiteral("/")).port()) + written;
        testing::CapturedOutput output(stdout);
        // With the header's action sheet, whose Copy puts the address on the clipboard.
        ScreenWindow s("{\"design\": {\"show_app_header\": true, \"show_kebab_menu\": true}, "
                       "\"nav_bottom_bar\": {\"enable_bottom_bar\": true, \"menu\": [{\"is_default\": true, "
                       "\"link\": \"" +
                       address + "\"}]}}");
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Escaped")));
        const QString text = QString::fromUtf8(address);
        QCOMPARE(QString::fromUtf8(output.text()),
                 u"onLoadStart: " + text + u", -1, 0\nonLoadStart: not in history\nhistory: " + text + u"\n");
        QCOMPARE(s.screen->currentUrl(), text);
        // Emptied first, so that an earlier row's address cannot make the comparison below pass.
        QGuiApplication::clipboard()->clear();
        s.clickWidget(QStringLiteral("headerKebab"));
        // The sheet's entry comes into being after the menu click, so it is waited for before it
        // is clicked.
        QTRY_VERIFY(s.window.findChild<QWidget *>(QStringLiteral("Copy")) != nullptr);
        s.clickWidget(QStringLiteral("Copy"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), text);
    }

    void encodedMailLinkReachesTheOperatingSystemAsWritten()
    {
        _server->addPage(QStringLiteral("/mail.html"), "<html><head><title>Mail</title></head><body><a id='mail' "
                                                       "href='mailto:team@example.com?subject=Hello%20World'>"
                                                       "mail</a></body></html>");
        ScreenWindow s(_server->url(QStringLiteral("/mail.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Mail")));
        testing::CapturedOutput output(stdout);
        QVERIFY(s.clickElementUntil(QStringLiteral("#mail"), [&] { return !_system.opened.isEmpty(); }));
        const QString written = QStringLiteral("mailto:team@example.com?subject=Hello%20World");
        QCOMPARE(platform::addressText(_system.opened.first()), written);
        QTRY_COMPARE(QString::fromUtf8(output.peek()), u"uri: " + written + u"\nlaunchUrl: " + written + u"\n");
    }

    void setUrlLoadsANewAddressOnlyOnce()
    {
        ScreenWindow s(_server->url(QStringLiteral("/a.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));
        const QUrl b = _server->url(QStringLiteral("/b.html"));
        s.bloc->add(SetUrl{b});
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page B")));
        // The first change of address must cause exactly one request, which is also the base for
        // the second count.
        QCOMPARE(_server->requests().count(QStringLiteral("/b.html")), 1);

        s.bloc->add(SetUrl{b}); // the address already shown: redrawn, not reloaded
        QTest::qWait(500); // a fixed pause: no second request must come meanwhile
        QCOMPARE(_server->requests().count(QStringLiteral("/b.html")), 1);
        // One entry for page A and one for page B; setting B again must not add a third.
        QCOMPARE(s.screen->pageHistory().entries().size(), 2);
    }

    void mailLinkGoesToTheOperatingSystemAndThePageStays()
    {
        ScreenWindow s(_server->url(QStringLiteral("/a.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));
        testing::CapturedOutput output(stdout);
        QVERIFY(s.clickElement(QStringLiteral("#mail")));
        const QUrl mail(QStringLiteral("mailto:someone@example.com"));
        QTRY_COMPARE(_system.opened, QList<QUrl>{mail});
        QTRY_COMPARE(QString::fromUtf8(output.peek()),
                     QStringLiteral("uri: mailto:someone@example.com\nlaunchUrl: mailto:someone@example.com\n"));
        QTest::qWait(200); // a fixed pause: the page must not navigate meanwhile
        QCOMPARE(s.page()->url(), _server->url(QStringLiteral("/a.html")));
        // A refused navigation is no page load: history and address stay as they were.
        QCOMPARE(s.screen->pageHistory().entries().size(), 1);
        QCOMPARE(s.screen->currentUrl(), _server->url(QStringLiteral("/a.html")).toString());
    }

    void applicationSchemeAsksFirstAndRemembersAlwaysForThisSite()
    {
        ScreenWindow s(_server->url(QStringLiteral("/a.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));
        const QUrl app(QStringLiteral("myapp://open/item?id=7"));
        const auto question = [&] { return s.window.findChild<platform::QuestionBar *>(); };

        // Cancelled: nothing is launched.
        QVERIFY(s.clickElementUntil(QStringLiteral("#app"), [&] { return question() != nullptr; }));
        QCOMPARE(question()->text(),
                 QStringLiteral("Open this link with another application? The page wants to open a \"myapp:\" link."));
        QTest::qWait(200); // a fixed pause: nothing must be launched meanwhile
        QVERIFY(_system.opened.isEmpty()); // not before the answer
        s.clickWidget(QStringLiteral("externalApplicationCancel"));
        QTRY_VERIFY(question() == nullptr);
        QTest::qWait(200); // a fixed pause: nothing must be launched meanwhile
        QVERIFY(_system.opened.isEmpty());

        // Opened, always for this site: the next link goes without a question.
        QVERIFY(s.clickElementUntil(QStringLiteral("#app"), [&] { return question() != nullptr; }));
        question()->findChild<QCheckBox *>(QStringLiteral("questionCheckBox"))->setChecked(true);
        s.clickWidget(QStringLiteral("externalApplicationOpen"));
        QTRY_COMPARE(_system.opened, QList<QUrl>{app});
        QVERIFY(s.clickElementUntil(QStringLiteral("#app"), [&] { return _system.opened.size() == 2; }));
        QVERIFY(question() == nullptr);
        QCOMPARE(s.page()->url(), _server->url(QStringLiteral("/a.html")));

        // Remembered for that origin only: the same host on another port is asked.
        testing::FixtureServer otherPort;
        otherPort.addPage(QStringLiteral("/a.html"), kPageA);
        s.page()->load(otherPort.url(QStringLiteral("/a.html")));
        QTRY_COMPARE(s.page()->url(), otherPort.url(QStringLiteral("/a.html")));
        QVERIFY(s.clickElementUntil(QStringLiteral("#app"), [&] { return question() != nullptr; }));
        QCOMPARE(_system.opened.size(), 2);
    }

    // A plain link to another site keeps the page in the main window: a line says so, with the
    // way back to the site's last page, and goes as soon as the page is on the site again.
    void leavingTheSiteIsVisible()
    {
        ScreenWindow s(_server->url(QStringLiteral("/a.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));
        const auto line = [&] { return s.window.findChild<QWidget *>(QStringLiteral("outOfSiteLine")); };
        // The line may not have been built yet or may exist hidden; both are right while the page
        // is on the site.
        QVERIFY(line() == nullptr || !line()->isVisible());

        // A second server has the same host and a different port, which is enough to be another
        // site.
        testing::FixtureServer elsewhere;
        elsewhere.addPage(QStringLiteral("/other.html"),
                          "<html><head><title>Elsewhere</title></head><body>e</body></html>");
        s.page()->load(elsewhere.url(QStringLiteral("/other.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Elsewhere")));
        QTRY_VERIFY(line() != nullptr && line()->isVisible());
        // The port is part of the text, because the host alone would look the same for both
        // servers.
        QCOMPARE(line()->findChild<platform::OriginLine *>()->text(),
                 u"127.0.0.1:" + QString::number(elsewhere.url(QString()).port()));
        auto *back = line()->findChild<QPushButton *>(QStringLiteral("backToTheSite"));
        QCOMPARE(back->text(), u"Back to " + QApplication::applicationDisplayName());
        QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));
        // Hidden rather than removed, so line() can still be used here.
        QTRY_VERIFY(!line()->isVisible());
    }

    // A site address that redirects to another site shows the other site's page: the window names
    // that page, not the address the load started with.
    void aRedirectToAnotherSiteIsNamedByWhereItWent()
    {
        FixtureServer elsewhere;
        elsewhere.addPage(QStringLiteral("/landing.html"),
                          "<html><head><title>(9) Landing</title></head><body>landing</body></html>");
        const QUrl landing = elsewhere.url(QStringLiteral("/landing.html"));
        _server->addRedirect(QStringLiteral("/b.html"), landing); // link b of page A
        const QUrl a = _server->url(QStringLiteral("/a.html"));
        ScreenWindow s("{\"design\": {\"show_app_header\": true}, \"nav_bottom_bar\": {\"enable_bottom_bar\": true, "
                       "\"menu\": [{\"name\": \"Home\", \"is_default\": true, \"link\": \"" +
                       a.toString().toUtf8() + "\"}]}}");
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));

        testing::CapturedOutput output(stdout);
        QVERIFY(s.clickElement(QStringLiteral("#b")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("(9) Landing")));
        QCOMPARE(s.screen->currentUrl(), landing.toString());
        QCOMPARE(s.screen->pageHistory().entries().last().toString(), landing.toString());
        QVERIFY(!output.text().contains("/b.html"));

        const auto line = [&] { return s.window.findChild<QWidget *>(QStringLiteral("outOfSiteLine")); };
        QTRY_VERIFY(line() != nullptr && line()->isVisible());
        QCOMPARE(line()->findChild<platform::OriginLine *>()->text(), u"127.0.0.1:" + QString::number(landing.port()));

        QGuiApplication::clipboard()->clear();
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        s.renderer()->setFocus();
        QTest::keyClick(s.renderer(), Qt::Key_L, Qt::ControlModifier);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), landing.toString());

        // "Back to" the site is its last page, not the address that sent the user away.
        auto *back = line()->findChild<QPushButton *>(QStringLiteral("backToTheSite"));
        QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));
        QCOMPARE(s.screen->currentUrl(), a.toString());
        QTRY_VERIFY(!line()->isVisible());
    }

    // The engine refuses most of these itself before it asks; the routing table covers the
    // screen's own refusal. What matters is that nothing reaches the operating system.
    void pageLaunchesNothingWithoutTheUser()
    {
        ScreenWindow s(_server->url(QStringLiteral("/a.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));
        // The first script navigates at once and the second from a timer 100 ms later, so both an
        // immediate and a delayed attempt are covered. No mouse or key event has been sent to this
        // window.
        s.page()->runJavaScript(QStringLiteral("location.href = 'mailto:someone@example.com'"));
        s.page()->runJavaScript(QStringLiteral("setTimeout(function(){location.href = 'myapp://open'}, 100)"));
        // Long enough for the 100 ms timer to fire and for a launch or question to follow.
        QTest::qWait(800); // a fixed pause: nothing must be launched or asked meanwhile
        QVERIFY(_system.opened.isEmpty());
        QVERIFY(s.window.findChild<platform::QuestionBar *>() == nullptr);
        QCOMPARE(s.page()->url(), _server->url(QStringLiteral("/a.html")));
    }

    void backStepLoadsThePreviousPageAsANewEntry()
    {
        const QUrl a = _server->url(QStringLiteral("/a.html"));
        const QUrl b = _server->url(QStringLiteral("/b.html"));
        ScreenWindow s(a);
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));
        QVERIFY(s.clickElement(QStringLiteral("#b")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page B")));

        testing::CapturedOutput output(stdout);
        pressBack(s);
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));
        QCOMPARE(QString::fromUtf8(output.text()), u"onLoadStart: " + a.toString() +
                                                       u", 1, 2\n"
                                                       u"onLoadStart: not in history\n"
                                                       u"history: " +
                                                       a.toString() + u", " + b.toString() + u", " + a.toString() +
                                                       u"\n");
        QCOMPARE(s.screen->pageHistory().index(), 2);
    }

    void backOnTheFirstPageDoesNothing()
    {
        ScreenWindow s(_server->url(QStringLiteral("/a.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));
        testing::CapturedOutput output(stdout);
        pressBack(s);
        QTest::qWait(300); // a fixed pause: no line must come meanwhile
        QCOMPARE(output.text(), QByteArray());
        QVERIFY(s.screen->pageHistory().isNavigatedBack());
    }

    // The engine itself refuses these before it asks the screen (local files from a web page,
    // external schemes in frames without a gesture); the routing table covers the screen's own
    // refusal. What matters here is that nothing reaches the operating system.
    void localFileLinkIsNeverHandedOn()
    {
        ScreenWindow s(_server->url(QStringLiteral("/a.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));
        // Clicked by id, as this link has no fixed place on the page.
        s.click(QStringLiteral("file"));
        QTest::qWait(500); // a fixed pause: nothing must be launched meanwhile
        QVERIFY(_system.opened.isEmpty());
        QCOMPARE(s.page()->url(), _server->url(QStringLiteral("/a.html")));
    }

    void subFrameLaunchesNothingWithoutAClick()
    {
        // The frame's src is tried during the load itself, so waiting for the title and then a
        // pause covers the attempt.
        ScreenWindow s(_server->url(QStringLiteral("/frame.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Frame")));
        QTest::qWait(500); // a fixed pause: nothing must be launched meanwhile
        QVERIFY(_system.opened.isEmpty());
    }

    void untrustedCertificateIsRefused()
    {
        // An https server whose certificate is not accepted, serving the same page as the plain
        // one.
        FixtureServer secure(FixtureServer::Scheme::https);
        secure.addPage(QStringLiteral("/a.html"), kPageA);
        testing::CapturedOutput output(stdout);
        ScreenWindow s(secure.url(QStringLiteral("/a.html")));
        // The start of the line only, up to the address, so the other details of the challenge do
        // not matter.
        const QByteArray expected = "onReceivedServerTrustAuthRequest: ServerTrustChallenge(url: " +
                                    secure.url(QStringLiteral("/a.html")).toString().toUtf8();
        QTRY_VERIFY(output.peek().contains(expected));
        QTRY_VERIFY(s.screen->isLoaded()); // the failure ends the loading indicator too
        // The connection fails at the certificate, before any HTTP request is sent, so the server
        // has seen none.
        QVERIFY(secure.requests().isEmpty());
        // The title may be absent or something else; what matters is that the page's content did
        // not appear.
        QVERIFY(s.screen->currentTitle() != std::optional(QStringLiteral("Page A")));
    }

private:
    /// The screen's back action, as the browser's key for it runs it.
    static void pressBack(const ScreenWindow &s)
    {
        QWidget *target = s.renderer();
        target->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(target->window()));
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
    }

    // Replaced by init() for each test, so a test may add pages or redirects without affecting the
    // next.
    std::unique_ptr<FixtureServer> _server;
    // Receives the launches as a registered handler, so it must live at least until cleanup() has
    // unregistered it.
    testing::OperatingSystemHandler _system;
};

SITESHELL_TEST_MAIN(WebviewScreenTest)
#include "webview_screen_test.moc"
