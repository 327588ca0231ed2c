#include "features/config/data/config_document.h"
#include "features/webview/domain/link_routing.h"
#include "features/webview/domain/page_history.h"
#include "features/webview/domain/webview_bloc.h"

#include <QTest>

using namespace siteshell;
using platform::NavigationAction;
using platform::WebUri;

namespace {

QString q(const char *text)
{
    return QString::fromUtf8(text).replace(u'\'', u'"');
}

const QString kHome = QStringLiteral("https://home.test/");

} // namespace

class WebviewDecisionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startAddress_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("address");
        QTest::newRow("no bottom bar") << "{}" << kHome;
        QTest::newRow("switch absent") << q("{'nav_bottom_bar': {'menu': [{'is_default': true, 'link': 'https://a/'}]}}") << kHome;
        QTest::newRow("switch false") << q("{'nav_bottom_bar': {'enable_bottom_bar': false, 'menu': [{'is_default': true, 'link': 'https://a/'}]}}") << kHome;
        QTest::newRow("menu absent") << q("{'nav_bottom_bar': {'enable_bottom_bar': true}}") << kHome;
        QTest::newRow("menu empty") << q("{'nav_bottom_bar': {'enable_bottom_bar': true, 'menu': []}}") << kHome;
        QTest::newRow("no default entry")
            << q("{'nav_bottom_bar': {'enable_bottom_bar': true, 'menu': [{'link': 'https://a/'}, {'is_default': false, 'link': 'https://b/'}]}}")
            << kHome;
        QTest::newRow("first default without link is passed over")
            << q("{'nav_bottom_bar': {'enable_bottom_bar': true, 'menu': [{'is_default': true}, {'is_default': true, 'link': 'https://b/'}, {'is_default': true, 'link': 'https://c/'}]}}")
            << "https://b/";
        QTest::newRow("any link kind") << q("{'nav_bottom_bar': {'enable_bottom_bar': true, 'menu': [{'is_default': true, 'link_type': 'email', 'link': 'a@b.c'}]}}")
                                       << "a@b.c";
        QTest::newRow("empty link") << q("{'nav_bottom_bar': {'enable_bottom_bar': true, 'menu': [{'is_default': true, 'link': ''}]}}") << "";
    }

    void startAddress()
    {
        QFETCH(QString, document);
        QFETCH(QString, address);
        const auto config = std::make_shared<const Config>(readConfigDocument(document.toUtf8()));
        QCOMPARE(startAddressText(config, kHome), address);
    }

    void noConfigurationMeansHome()
    {
        QCOMPARE(startAddressText(nullptr, kHome), kHome);
    }

    void linkRouting_data()
    {
        QTest::addColumn<QString>("address"); // empty: the engine reported none
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("clicked");
        QTest::addColumn<int>("route");
        QTest::addColumn<QString>("line");
        constexpr int allow = int(LinkRoute::Kind::allow);
        constexpr int launch = int(LinkRoute::Kind::launchExternally);
        constexpr int block = int(LinkRoute::Kind::block);
        QTest::newRow("http") << "http://127.0.0.1/a" << true << true << allow << "";
        QTest::newRow("https of another host") << "https://other.test/" << true << false << allow << "";
        QTest::newRow("no address") << "" << true << false << allow << "";
        QTest::newRow("mailto") << "mailto:someone@example.com" << true << true << launch << "";
        QTest::newRow("tel") << "tel:+123456" << true << true << launch << "";
        QTest::newRow("custom scheme") << "myapp://open/item" << true << false << launch << "";
        QTest::newRow("about:blank in the main frame") << "about:blank" << true << false << launch << "";
        QTest::newRow("file in the main frame") << "file:///etc/passwd" << true << true << block
                                                << "blocked local file: file:///etc/passwd";
        QTest::newRow("file in a sub-frame") << "file:///tmp/x" << false << true << block << "blocked local file: file:///tmp/x";
        QTest::newRow("https in a sub-frame") << "https://ads.test/" << false << false << allow << "";
        QTest::newRow("about:blank in a sub-frame") << "about:blank" << false << false << allow << "";
        QTest::newRow("data in a sub-frame") << "data:text/html,hi" << false << false << allow << "";
        QTest::newRow("blob in a sub-frame") << "blob:http://127.0.0.1/x" << false << false << allow << "";
        QTest::newRow("custom scheme in a sub-frame, no click") << "myapp://x" << false << false << block
                                                                << "blocked in frame: myapp://x";
        QTest::newRow("mailto in a sub-frame, clicked") << "mailto:a@b.c" << false << true << launch << "";
    }

    void linkRouting()
    {
        QFETCH(QString, address);
        QFETCH(bool, mainFrame);
        QFETCH(bool, clicked);
        QFETCH(int, route);
        QFETCH(QString, line);
        NavigationAction action;
        if (!address.isEmpty()) {
            action.url = WebUri(QUrl(address));
        }
        action.isForMainFrame = mainFrame;
        action.kind = clicked ? NavigationAction::Kind::linkClicked : NavigationAction::Kind::other;
        const LinkRoute decided = routeNavigation(action);
        QCOMPARE(int(decided.kind), route);
        QCOMPARE(decided.blockedLine, line);
    }

    void historySteps()
    {
        PageHistory history;
        const WebUri a(QUrl(QStringLiteral("http://127.0.0.1/a")));
        const WebUri b(QUrl(QStringLiteral("http://127.0.0.1/b")));

        QCOMPARE(history.loadStartLine(a), QStringLiteral("onLoadStart: http://127.0.0.1/a, -1, 0"));
        QCOMPARE(history.record(a), QStringList({"onLoadStart: not in history", "history: http://127.0.0.1/a"}));
        QCOMPARE(history.index(), 0);

        QCOMPARE(history.loadStartLine(b), QStringLiteral("onLoadStart: http://127.0.0.1/b, 0, 1"));
        history.record(b);
        history.setNavigatedBack();
        QVERIFY(history.isNavigatedBack());

        // Without an address nothing changes, the back flag included.
        QCOMPARE(history.loadStartLine(std::nullopt), QStringLiteral("onLoadStart: null, 1, 2"));
        QCOMPARE(history.record(std::nullopt), QStringList());
        QCOMPARE(history.index(), 1);
        QVERIFY(history.isNavigatedBack());

        // Going back to A appends it again and clears the flag.
        QCOMPARE(history.record(a), QStringList({"onLoadStart: not in history",
                                                 "history: http://127.0.0.1/a, http://127.0.0.1/b, http://127.0.0.1/a"}));
        QCOMPARE(history.index(), 2);
        QCOMPARE(history.entries().size(), 3);
        QVERIFY(!history.isNavigatedBack());
    }

    void addressParsing()
    {
        QCOMPARE(parseUri(QStringLiteral("https://127.0.0.1/x?y=1")), QUrl(QStringLiteral("https://127.0.0.1/x?y=1")));
        QVERIFY(parseUri(QString()).isEmpty());
        QVERIFY_THROWS_EXCEPTION(UriFormatError, parseUri(QStringLiteral("http://exa mple.com/")));
    }
};

QTEST_GUILESS_MAIN(WebviewDecisionsTest)
#include "webview_decisions_test.moc"
