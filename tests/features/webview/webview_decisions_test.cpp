/*
 * Feeds the webview's decisions with plain values and compares the answers, with no page or window
 * involved. Most tests come in pairs: a function ending in _data fills a table, and Qt Test runs
 * its partner once per row, which builds the input, calls the function under test and compares.
 * Enum values travel through the tables as int and are cast back or compared as int. The rows
 * share no state: objects that remember something, such as the user activation and the page
 * history, are made anew inside each run.
 */
#include "features/config/data/config_document.h"
#include "features/webview/domain/address_parsing.h"
#include "features/webview/domain/link_routing.h"
#include "features/webview/domain/new_window_routing.h"
#include "features/webview/domain/page_history.h"
#include "features/webview/domain/site_origins.h"
#include "features/webview/domain/start_argument.h"
#include "platform/web_view/user_activation.h"

#include "support/single_quotes.h"

#include <QTest>

using namespace siteshell;
using platform::NavigationAction;
using platform::WebUri;

using siteshell::testing::q;

namespace {

// The address used when the configuration names no start page. The same value also gives the site
// its own origin and is the base onto which the program's own scheme is mapped.
const QString kHome = QStringLiteral("https://home.test/");

} // namespace

class WebviewDecisionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows together give the rule: the bottom bar must be switched on, and the first menu
    // entry that is marked as default and has a link supplies the address. Everything else falls
    // back to home.
    void startAddress_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("address");
        QTest::newRow("no bottom bar") << "{}" << kHome;
        // A default entry with a link is present, yet home wins: a missing switch counts as off.
        QTest::newRow("switch absent")
            << q("{'nav_bottom_bar': {'menu': [{'is_default': true, 'link': 'https://a/'}]}}") << kHome;
        QTest::newRow("switch false") << q("{'nav_bottom_bar': {'enable_bottom_bar': false, 'menu': [{'is_default': "
                                           "true, 'link': 'https://a/'}]}}")
                                      << kHome;
        QTest::newRow("menu absent") << q("{'nav_bottom_bar': {'enable_bottom_bar': true}}") << kHome;
        QTest::newRow("menu empty") << q("{'nav_bottom_bar': {'enable_bottom_bar': true, 'menu': []}}") << kHome;
        // Neither a missing is_default nor a false one makes an entry the default, so both links
        // are ignored.
        QTest::newRow("no default entry") << q("{'nav_bottom_bar': {'enable_bottom_bar': true, 'menu': [{'link': "
                                               "'https://a/'}, {'is_default': false, 'link': 'https://b/'}]}}")
                                          << kHome;
        QTest::newRow("first default without link is passed over")
            << q("{'nav_bottom_bar': {'enable_bottom_bar': true, 'menu': [{'is_default': true}, {'is_default': true, "
                 "'link': 'https://b/'}, {'is_default': true, 'link': 'https://c/'}]}}")
            << "https://b/";
        // The link's kind is not looked at: the text of an email entry is returned as it stands,
        // although it is no web address.
        QTest::newRow("any link kind") << q("{'nav_bottom_bar': {'enable_bottom_bar': true, 'menu': [{'is_default': "
                                            "true, 'link_type': 'email', 'link': 'a@b.c'}]}}")
                                       << "a@b.c";
        // An empty link still counts as a link, so the answer is the empty text and not home. This
        // differs from an entry whose link is missing, which is passed over.
        QTest::newRow("empty link")
            << q("{'nav_bottom_bar': {'enable_bottom_bar': true, 'menu': [{'is_default': true, 'link': ''}]}}") << "";
    }

    void startAddress()
    {
        QFETCH(QString, document);
        QFETCH(QString, address);
        const auto config = std::make_shared<const Config>(readConfigDocument(document.toUtf8()));
        QCOMPARE(startAddressText(config, kHome), address);
    }

    // A null configuration is valid input and gives home, just as an empty document does.
    void noConfigurationMeansHome() { QCOMPARE(startAddressText(nullptr, kHome), kHome); }

    void linkRouting_data()
    {
        QTest::addColumn<QString>("address"); // empty: the engine reported none
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("userAction"); // a key or mouse press in the page a moment before
        QTest::addColumn<int>("route");
        QTest::addColumn<QString>("line");
        constexpr int allow = int(LinkRoute::Kind::allow);
        constexpr int launch = int(LinkRoute::Kind::launchExternally);
        constexpr int confirm = int(LinkRoute::Kind::confirmThenLaunch);
        constexpr int block = int(LinkRoute::Kind::block);
        QTest::newRow("http") << "http://127.0.0.1/a" << true << true << allow << "";
        // Neither another host nor the lack of a user action stops a web address here; the scheme
        // decides.
        QTest::newRow("https of another host") << "https://other.test/" << true << false << allow << "";
        QTest::newRow("no address") << "" << true << false << allow << "";
        // mailto, tel, sms and callto start their program directly after a user action, while an
        // unknown scheme such as myapp has to be confirmed first.
        QTest::newRow("mailto") << "mailto:someone@example.com" << true << true << launch << "";
        QTest::newRow("tel") << "tel:+123456" << true << true << launch << "";
        QTest::newRow("sms") << "sms:+123456" << true << true << launch << "";
        QTest::newRow("callto") << "callto:someone" << true << true << launch << "";
        // Without a user action the launch is blocked, and the line says why, with the full
        // address.
        QTest::newRow("mailto without a user action")
            << "mailto:a@b.c" << true << false << block << "blocked without a user action: mailto:a@b.c";
        QTest::newRow("custom scheme") << "myapp://open/item" << true << true << confirm << "";
        QTest::newRow("custom scheme without a user action")
            << "myapp://open/item" << true << false << block << "blocked without a user action: myapp://open/item";
        // The engine's own addresses: never handed to another program, whoever pressed what.
        QTest::newRow("about:blank in the main frame, clicked")
            << "about:blank" << true << true << block << "blocked about: address: about:blank";
        QTest::newRow("about:blank in the main frame, no user action")
            << "about:blank" << true << false << block << "blocked about: address: about:blank";
        QTest::newRow("about:srcdoc in the main frame")
            << "about:srcdoc" << true << true << block << "blocked about: address: about:srcdoc";
        QTest::newRow("other about: page in the main frame, clicked")
            << "about:settings" << true << true << block << "blocked about: address: about:settings";
        QTest::newRow("about: with a fragment in the main frame")
            << "about:blank#top" << true << true << block << "blocked about: address: about:blank#top";
        QTest::newRow("data in the main frame")
            << "data:text/html,hi" << true << true << block << "blocked page-made address: data:text/html,hi";
        QTest::newRow("blob in the main frame") << "blob:http://127.0.0.1/x" << true << true << block
                                                << "blocked page-made address: blob:http://127.0.0.1/x";
        QTest::newRow("file in the main frame")
            << "file:///etc/passwd" << true << true << block << "blocked local file: file:///etc/passwd";
        // Local files are blocked in frames as well as in the main frame, and a click does not
        // change that. Contrast data: and blob:, which are blocked only in the main frame.
        QTest::newRow("file in a sub-frame")
            << "file:///tmp/x" << false << true << block << "blocked local file: file:///tmp/x";
        QTest::newRow("https in a sub-frame") << "https://ads.test/" << false << false << allow << "";
        // Pages commonly fill frames through about:, data: and blob: addresses, so what is blocked
        // in the main frame is allowed from here on for a sub-frame, clicked or not.
        QTest::newRow("about:blank in a sub-frame") << "about:blank" << false << false << allow << "";
        QTest::newRow("about:blank in a sub-frame, clicked") << "about:blank" << false << true << allow << "";
        QTest::newRow("about:srcdoc in a sub-frame") << "about:srcdoc" << false << false << allow << "";
        QTest::newRow("data in a sub-frame") << "data:text/html,hi" << false << false << allow << "";
        QTest::newRow("blob in a sub-frame") << "blob:http://127.0.0.1/x" << false << false << allow << "";
        // Same decision as in the main frame, but with a line of its own: "blocked in frame:"
        // instead of "blocked without a user action:".
        QTest::newRow("custom scheme in a sub-frame, no user action")
            << "myapp://x" << false << false << block << "blocked in frame: myapp://x";
        // A user action counts in a sub-frame too: mailto launches and a custom scheme asks,
        // exactly as in the main frame.
        QTest::newRow("mailto in a sub-frame, clicked") << "mailto:a@b.c" << false << true << launch << "";
        QTest::newRow("custom scheme in a sub-frame, clicked") << "myapp://x" << false << true << confirm << "";
    }

    void linkRouting()
    {
        QFETCH(QString, address);
        QFETCH(bool, mainFrame);
        QFETCH(bool, userAction);
        QFETCH(int, route);
        QFETCH(QString, line);
        NavigationAction action;
        // The address is left unset for the row without one. That is a different state from
        // holding an empty address, and it stands for the engine reporting none.
        if (!address.isEmpty()) {
            action.url = WebUri(QUrl(address));
        }
        action.isForMainFrame = mainFrame;
        // One column drives both fields, so the rows cover a clicked link with activation and
        // another kind of navigation without it, but no mixture of the two.
        action.kind = userAction ? NavigationAction::Kind::linkClicked : NavigationAction::Kind::other;
        action.hasUserActivation = userAction;
        const LinkRoute decided = routeNavigation(action);
        QCOMPARE(int(decided.kind), route);
        // The line is checked for every route: it must be empty unless the address was blocked.
        QCOMPARE(decided.blockedLine, line);
    }

    // An origin is scheme, host and port together, so a row that differs from a configured address
    // in any one of them is not the site's own.
    void siteOrigins_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<bool>("own");
        QTest::newRow("home host") << "https://home.test" << true;
        // 443 is the default port of https, so writing it changes nothing, and the path is
        // ignored.
        QTest::newRow("home origin with its port written") << "https://home.test:443/x" << true;
        QTest::newRow("home host over http") << "http://home.test" << false;
        QTest::newRow("home host on another port") << "https://home.test:8443" << false;
        // Host names do not depend on case, so SHOP.test matches the configured shop.test.
        QTest::newRow("host of a bottom-bar link, in capitals") << "https://SHOP.test" << true;
        QTest::newRow("host of a secondary drawer link") << "https://help.test" << true;
        QTest::newRow("privacy policy host") << "https://policy.test" << true;
        QTest::newRow("another host") << "https://tracker.test" << false;
        // Hosts must match in full: belonging to the same parent domain is not enough.
        QTest::newRow("a sub-domain of the home host") << "https://cdn.home.test" << false;
        QTest::newRow("loopback by name, site on its number") << "http://localhost" << false;
        QTest::newRow("a mail link's text is no host") << "https://orders" << false;
        QTest::newRow("a shared link is only passed on") << "https://shared.test" << false;
        QTest::newRow("not a web origin") << "file://home.test/x" << false;
    }

    void siteOrigins()
    {
        QFETCH(QString, origin);
        QFETCH(bool, own);
        // One configuration holds every kind of source the rows ask about: bottom-bar links, a
        // drawer menu and the privacy address that add origins, and email, share and tel entries
        // that must not.
        const auto config = std::make_shared<const Config>(
            readConfigDocument(q("{'nav_bottom_bar': {'menu': [{'link': 'https://shop.test/a'}, {'link_type': 'email', "
                                 "'link': 'orders@shop.test'},"
                                 " {'link_type': 'share', 'link': 'https://shared.test/'}]},"
                                 " 'nav_popup_menus': {'primary_menu': [{'link': 'tel:+1 555'}], 'secondary_menu': "
                                 "[{'link': 'https://help.test/'}]},"
                                 " 'privacy_policy_url': 'https://policy.test/p', 'design': {}}")
                                   .toUtf8()));
        // The qualified name is needed: inside this class plain siteOrigins means the test method,
        // which hides the free function.
        QCOMPARE(isSiteOrigin(QUrl(origin), siteshell::siteOrigins(config, kHome)), own);
        // A loopback site: its own port only.
        const QSet<QString> loopback = siteshell::siteOrigins(nullptr, QStringLiteral("http://127.0.0.1:1/"));
        // With port 1 in the home address, a page on port 1 belongs to the site and one on port 9
        // does not, even though the host is the same.
        QVERIFY(isSiteOrigin(QUrl(QStringLiteral("http://127.0.0.1:1/page")), loopback));
        QVERIFY(!isSiteOrigin(QUrl(QStringLiteral("http://127.0.0.1:9")), loopback));
    }

    // Taken together, a new window goes to the browser when the user opened it, it leads to
    // another site, no script made it and it is not a pop-up. The last three rows each break one
    // of these conditions.
    void newWindowRoutes_data()
    {
        using Kind = platform::NewWindowRequest::Kind;
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("byScript");
        QTest::addColumn<bool>("siteOrigin");
        QTest::addColumn<bool>("userInitiated");
        QTest::addColumn<bool>("toBrowser");
        QTest::newRow("a link to the site") << int(Kind::tab) << false << true << true << false;
        QTest::newRow("a link to another site") << int(Kind::tab) << false << false << true << true;
        QTest::newRow("middle click to another site") << int(Kind::backgroundTab) << false << false << true << true;
        QTest::newRow("shift click to another site") << int(Kind::window) << false << false << true << true;
        // Differs from "a link to another site" in byScript alone, and that keeps the window in
        // the program, where it can answer its opener.
        QTest::newRow("a script's window to another site") << int(Kind::tab) << true << false << true << false;
        // Here byScript is false, so it is the popup kind by itself that keeps the window in the
        // program.
        QTest::newRow("a sized pop-up on another site") << int(Kind::popup) << false << false << true << false;
        QTest::newRow("another site without the user") << int(Kind::tab) << false << false << false << false;
    }

    void newWindowRoutes()
    {
        QFETCH(int, kind);
        QFETCH(bool, byScript);
        QFETCH(bool, siteOrigin);
        QFETCH(bool, userInitiated);
        QFETCH(bool, toBrowser);
        const platform::NewWindowRequest request{platform::NewWindowRequest::Kind(kind), byScript};
        // Checks only whether the browser was chosen; the other routes are not told apart here.
        QCOMPARE(routeNewWindow(request, siteOrigin, userInitiated) == NewWindowRoute::openInBrowser, toBrowser);
    }

    void userActivation_data()
    {
        QTest::addColumn<QString>("steps"); // "what at-milliseconds", separated by ';'
        QTest::addColumn<QString>("answers"); // what each download, launch or print was told
        QTest::newRow("no press") << "download 0; launch 0; print 0"
                                  << "no no no";
        // The third download is refused although three are allowed per press. It comes 3100 ms
        // after the first one, while the second came after 2400 ms, so a burst has a time limit
        // that lies between the two. It is measured from the first download: the gap to the second
        // is just 700 ms.
        QTest::newRow("a burst of downloads") << "press 0; download 100; download 2500; download 3200"
                                              << "yes yes no";
        // All four come within 30 ms, so here the count ends the burst and not the time: the
        // fourth is refused.
        QTest::newRow("three downloads per press") << "press 0; download 10; download 20; download 30; download 40"
                                                   << "yes yes yes no";
        // The press has expired after 5100 ms. The next row shows that 4900 ms is still in time.
        QTest::newRow("a download long after the press") << "press 0; download 5100"
                                                         << "no";
        // 6000 ms is too late for the press alone, but the burst began at 4900 and is only 1100 ms
        // old, so the second download still belongs to it.
        QTest::newRow("the burst outlasts the press") << "press 0; download 4900; download 6000"
                                                      << "yes yes";
        // A launch uses the press up, so the one at 200 is refused even though the press is
        // recent. The press at 300 gives a new one.
        QTest::newRow("one launch per press") << "press 0; launch 100; launch 200; press 300; launch 400"
                                              << "yes no yes";
        // Launches and downloads are counted apart: the launch at 10 leaves the press usable for a
        // download.
        QTest::newRow("a launch and a burst from one press") << "press 0; launch 10; download 20"
                                                             << "yes yes";
        QTest::newRow("one print per press") << "press 0; print 10; print 20"
                                             << "yes no";
        // "commit" stands for a new document taking over. Both requests follow the press by only
        // 100 ms, so it is the commit that makes them fail.
        QTest::newRow("a new document ends it") << "press 0; commit 50; download 100; launch 100"
                                                << "no no";
        // The elapsed time is 500 - 1000 = -500 ms. A check for "not too old" alone would accept
        // that, so a negative age has to be refused as well.
        QTest::newRow("a clock that went back") << "press 1000; launch 500"
                                                << "no";
    }

    void userActivation()
    {
        QFETCH(QString, steps);
        QFETCH(QString, answers);
        platform::UserActivation activation;
        QStringList told;
        for (const QString &step : steps.split(u';')) {
            // Splitting at ';' leaves a space in front of each later step. simplified() removes
            // it; otherwise the first part would be empty and the name and time would move up by
            // one.
            const QStringList parts = step.simplified().split(u' ');
            const QString what = parts.at(0);
            const qint64 at = parts.at(1).toLongLong();
            if (what == u"press") {
                activation.press(at);
            } else if (what == u"commit") {
                activation.end();
            } else {
                // Any other word is a request, and one that is neither "download" nor "launch" is
                // treated as "print", so a misspelt step in a row would end up there.
                const bool yes = what == u"download" ? activation.takeForDownload(at)
                                 : what == u"launch" ? activation.takeForLaunch(at)
                                                     : activation.takeForPrint(at);
                // Presses and commits add no answer. The row "press 0; launch 100; launch 200;
                // press 300; launch 400" has five steps but three answers.
                told.append(yes ? QStringLiteral("yes") : QStringLiteral("no"));
            }
        }
        QCOMPARE(told.join(u' '), answers);
    }

    void startArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("url");
        const int none = int(StartArgument::Kind::none);
        const int program = int(StartArgument::Kind::openInProgram);
        const int browser = int(StartArgument::Kind::openInBrowser);
        const int refuse = int(StartArgument::Kind::refuse);
        QTest::newRow("nothing") << QStringList{} << none << "";
        // An option is not an address: it is passed over and, standing alone, leaves nothing to
        // open.
        QTest::newRow("only an option") << QStringList{"--hidden"} << none << "";
        QTest::newRow("a page of the site")
            << QStringList{"https://home.test/orders/17"} << program << "https://home.test/orders/17";
        QTest::newRow("after an option") << QStringList{"--hidden", "https://shop.test/a?b=1"} << program
                                         << "https://shop.test/a?b=1";
        QTest::newRow("another site") << QStringList{"https://elsewhere.test/x"} << browser
                                      << "https://elsewhere.test/x";
        // The host is the site's own but the scheme is not, so the origin differs and the page
        // goes to the browser.
        QTest::newRow("the site's host over http")
            << QStringList{"http://home.test/x"} << browser << "http://home.test/x";
        // In the program's scheme the part after "//" is parsed as a host, but here it is the
        // first piece of the path. So "orders" and "/17" become "/orders/17" on the home site,
        // with query and fragment kept.
        QTest::newRow("the program's scheme")
            << QStringList{"myshop://orders/17?x=1#top"} << program << "https://home.test/orders/17?x=1#top";
        QTest::newRow("the program's scheme, host only")
            << QStringList{"myshop://basket"} << program << "https://home.test/basket";
        // From here on the arguments are neither web addresses nor in the program's scheme, or
        // cannot be parsed. They are refused and not passed to another program, and the address
        // stays empty.
        QTest::newRow("a mail address") << QStringList{"mailto:a@home.test"} << refuse << "";
        QTest::newRow("a local file") << QStringList{"/etc/passwd"} << refuse << "";
        QTest::newRow("a file address") << QStringList{"file:///etc/passwd"} << refuse << "";
        QTest::newRow("garbage") << QStringList{"http://exa mple"} << refuse << "";
        QTest::newRow("javascript") << QStringList{"javascript:alert(1)"} << refuse << "";
    }

    void startArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, url);
        const QSet<QString> origins{QStringLiteral("https://home.test:443"), QStringLiteral("https://shop.test:443")};
        const StartArgument start = decideStartArgument(arguments, origins, QStringLiteral("myshop"), QUrl(kHome));
        QCOMPARE(int(start.kind), kind);
        // A default QUrl gives the empty text, which is what the rows without an address expect.
        QCOMPARE(start.url.toString(QUrl::FullyEncoded), url);
        // A message must be present exactly when the argument is refused, so the other three kinds
        // come without one.
        QCOMPARE(start.message.isEmpty(), kind != int(StartArgument::Kind::refuse));
    }

    // Follows one history through a first page, a second page, a missing address and a return to
    // the first. Each load takes two calls: loadStartLine() describes the state before the page is
    // added, then record() adds it.
    void historySteps()
    {
        PageHistory history;
        const WebUri a(QUrl(QStringLiteral("http://127.0.0.1/a")));
        const WebUri b(QUrl(QStringLiteral("http://127.0.0.1/b")));

        // The two numbers are the current index and the number of entries. Nothing is recorded
        // yet, hence -1 and 0; before the second page they are 0 and 1.
        QCOMPARE(history.loadStartLine(a), QStringLiteral("onLoadStart: http://127.0.0.1/a, -1, 0"));
        QCOMPARE(history.record(a), QStringList({"onLoadStart: not in history", "history: http://127.0.0.1/a"}));
        QCOMPARE(history.index(), 0);

        QCOMPARE(history.loadStartLine(b), QStringLiteral("onLoadStart: http://127.0.0.1/b, 0, 1"));
        history.record(b);
        history.markBackOrForward();
        QVERIFY(history.isNavigatedBack());

        // Without an address nothing changes, the back flag included.
        QCOMPARE(history.loadStartLine(std::nullopt), QStringLiteral("onLoadStart: null, 1, 2"));
        // A missing address adds no entry and gives no lines, so the index stays at 1, on page b.
        QCOMPARE(history.record(std::nullopt), QStringList());
        QCOMPARE(history.index(), 1);
        QVERIFY(history.isNavigatedBack());

        // Going back to A appends it again and clears the flag.
        QCOMPARE(history.record(a),
                 QStringList({"onLoadStart: not in history",
                              "history: http://127.0.0.1/a, http://127.0.0.1/b, http://127.0.0.1/a"}));
        // The history does not move back to the existing entry 0. It appends the address again, so
        // a, b, a gives index 2 and three entries.
        QCOMPARE(history.index(), 2);
        QCOMPARE(history.entries().size(), 3);
        QVERIFY(!history.isNavigatedBack());
    }

    void addressParsing()
    {
        QCOMPARE(parseUri(QStringLiteral("https://127.0.0.1/x?y=1")), QUrl(QStringLiteral("https://127.0.0.1/x?y=1")));
        // Empty text is accepted and gives an empty address, while the malformed one below throws.
        // Callers have to handle both outcomes.
        QVERIFY(parseUri(QString()).isEmpty());
        QVERIFY_THROWS_EXCEPTION(UriFormatError, parseUri(QStringLiteral("http://exa mple.com/")));
    }
};

// Starts a core application without a GUI, so these tests need no display. Anything that creates a
// widget would not work here.
QTEST_GUILESS_MAIN(WebviewDecisionsTest)
#include "webview_decisions_test.moc"
