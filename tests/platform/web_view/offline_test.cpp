// When the site cannot be reached: our own view in the page's place, tried again by itself,
// and the page history and analytics left alone.

#include "platform/web_view/offline_view.h"
#include "support/captured_output.h"
#include "support/fixture_server.h"
#include "support/loopback.h"
#include "support/program_windows.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QTcpServer>
#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

using namespace siteshell;

namespace {

const QByteArray kPage = "<html><head><title>Back again</title></head><body>shop</body></html>";

/// Closes `socket` with a reset, as a site that drops every connection does.
void resetConnection(QTcpSocket *socket)
{
#ifdef Q_OS_UNIX
    const linger resetOnClose{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &resetOnClose, sizeof resetOnClose);
#endif
    socket->abort();
}

QUrl pageAt(quint16 port)
{
    return testing::loopbackUrl(port, QStringLiteral("/shop.html"));
}

platform::OfflineView *shownOfflineView(const testing::ScreenWindow &s)
{
    auto *view = s.window.findChild<platform::OfflineView *>();
    return view && view->isVisible() ? view : nullptr;
}

} // namespace

class OfflineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A test's windows go with it, whatever became of its checks.
    void cleanup() { qDeleteAll(testing::webWindows()); }

    void unreachableSiteShowsOurViewAndLoadsOnceItAnswers()
    {
        const quint16 port = testing::freePort();
        const QUrl page = pageAt(port);
        testing::CapturedOutput output(stdout);
        testing::ScreenWindow s(page);
        QTRY_VERIFY(shownOfflineView(s) != nullptr);
        platform::OfflineView *view = shownOfflineView(s);
        QCOMPARE(view->sentence(), QStringLiteral("The site is not answering."));
        QVERIFY(view->findChild<QWidget *>(QStringLiteral("offlineTryAgain"))->isVisible());
        QCOMPARE(s.screen->currentUrl(), page.toString()); // the header shows the address that failed
        QTest::qWait(300); // a fixed pause: no history line must come meanwhile
        QCOMPARE(output.peek(), QByteArray()); // no page: no history line
        QVERIFY(s.screen->pageHistory().entries().isEmpty());

        testing::FixtureServer server(testing::FixtureServer::Scheme::http, nullptr, port);
        QVERIFY(server.isListening());
        server.addPage(QStringLiteral("/shop.html"), kPage);
        QTRY_COMPARE_WITH_TIMEOUT(s.page()->title(), QStringLiteral("Back again"), 10'000);
        QTRY_VERIFY(shownOfflineView(s) == nullptr);
        // The history lines are those of one first load.
        QTRY_COMPARE(QString::fromUtf8(output.peek()), u"onLoadStart: " + page.toString() +
                                                           u", -1, 0\n"
                                                           u"onLoadStart: not in history\n"
                                                           u"history: " +
                                                           page.toString() + u"\n");
        QCOMPARE(s.screen->pageHistory().entries().size(), 1);
    }

    void tryAgainMakesOneAttemptAndNoStorm()
    {
#ifndef Q_OS_UNIX
        QSKIP("connections are reset through the Unix socket option");
#endif
        // Accepts and resets every connection: the page never loads, and each attempt is counted.
        QTcpServer resetting;
        QVERIFY(resetting.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&resetting, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *socket = resetting.nextPendingConnection()) {
                ++connections;
                resetConnection(socket);
                socket->deleteLater();
            }
        });
        testing::ScreenWindow s(pageAt(resetting.serverPort()));
        QTRY_VERIFY_WITH_TIMEOUT(shownOfflineView(s) != nullptr, 15'000);
        QTest::qWait(
            500); // a fixed pause: the engine's own retries of the first attempt, which nothing marks, are over
        const int perAttempt = connections; // the engine may try a reset connection more than once
        QVERIFY(perAttempt >= 1);

        s.clickWidget(QStringLiteral("offlineTryAgain"));
        QTRY_COMPARE(connections, 2 * perAttempt);
        QTest::qWait(1'500); // a fixed pause: shorter than the first pause, nothing more must come
        QCOMPARE(connections, 2 * perAttempt);
        // Then the first pause of two seconds: one attempt more.
        QTRY_COMPARE_WITH_TIMEOUT(connections, 3 * perAttempt, 3'000);
        QVERIFY(shownOfflineView(s) != nullptr);
    }

    void refusedCertificateIsExplainedAndStillRefused()
    {
        testing::FixtureServer secure(testing::FixtureServer::Scheme::https);
        secure.addPage(QStringLiteral("/shop.html"), kPage);
        testing::ScreenWindow s(secure.url(QStringLiteral("/shop.html")));
        QTRY_VERIFY(shownOfflineView(s) != nullptr);
        QCOMPARE(shownOfflineView(s)->sentence(),
                 QStringLiteral("The site's certificate is not trusted, so the connection to it is not safe."));
        QTest::qWait(2'500); // a fixed pause: not tried again by itself
        QVERIFY(secure.requests().isEmpty());
        QVERIFY(s.page()->title() != u"Back again");
    }

    // A window of ours says what went wrong as the main window does: the site that does not answer
    // is tried again by itself, a refused certificate is explained and stays refused.
    void popupWindowThatCannotReachItsPageShowsOurView()
    {
        const quint16 port = testing::freePort();
        testing::FixtureServer secure(testing::FixtureServer::Scheme::https);
        secure.addPage(QStringLiteral("/shop.html"), kPage);
        testing::FixtureServer site;
        const auto button = [](const QUrl &target, const QByteArray &id) -> QByteArray {
            return "<button id='" + id + "' onclick=\"window.open('" + target.toEncoded() + "')\">open</button>";
        };
        site.addPage(QStringLiteral("/opener.html"),
                     "<html><head><title>Opener</title></head><body>" + button(pageAt(port), "unanswered") +
                         button(secure.url(QStringLiteral("/shop.html")), "untrusted") + "</body></html>");
        testing::ScreenWindow s(site.url(QStringLiteral("/opener.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Opener")));
        const auto shownInAWindow = [](const QUrl &page) -> platform::OfflineView * {
            for (platform::WebWindow *window : testing::webWindows()) {
                auto *view = window->findChild<platform::OfflineView *>();
                if (window->isVisible() && view && view->isVisible() && view->unreachableUrl() == page) {
                    return view;
                }
            }
            return nullptr;
        };

        QVERIFY(s.clickElementUntil(QStringLiteral("#unanswered"),
                                    [&] { return shownInAWindow(pageAt(port)) != nullptr; }));
        QCOMPARE(shownInAWindow(pageAt(port))->sentence(), QStringLiteral("The site is not answering."));
        QCOMPARE(shownInAWindow(pageAt(port))->window()->windowTitle(), u"127.0.0.1:" + QString::number(port));
        QVERIFY(shownOfflineView(s) == nullptr); // the main window is not concerned
        testing::FixtureServer server(testing::FixtureServer::Scheme::http, nullptr, port);
        QVERIFY(server.isListening());
        server.addPage(QStringLiteral("/shop.html"), kPage);
        QTRY_VERIFY_WITH_TIMEOUT(
            testing::webWindows().size() == 1 && testing::webWindows().first()->windowTitle() == u"Back again", 10'000);
        QVERIFY(!testing::webWindows().first()->findChild<platform::OfflineView *>()->isVisible());
        qDeleteAll(testing::webWindows());

        const QUrl refused = secure.url(QStringLiteral("/shop.html"));
        QVERIFY(s.clickElementUntil(QStringLiteral("#untrusted"), [&] { return shownInAWindow(refused) != nullptr; }));
        QCOMPARE(shownInAWindow(refused)->sentence(),
                 QStringLiteral("The site's certificate is not trusted, so the connection to it is not safe."));
        QTest::qWait(2'500); // a fixed pause: not tried again by itself
        QVERIFY(secure.requests().isEmpty());
    }

    void serversOwnErrorPageIsShownAsItIs()
    {
        testing::FixtureServer server;
        testing::ScreenWindow s(server.url(QStringLiteral("/missing.html"))); // answered 404 with a body
        QTRY_VERIFY(s.screen->isLoaded());
        // Shared with the callback, which may come after the test has moved on.
        auto text = std::make_shared<QString>();
        s.page()->toPlainText([text](const QString &t) { *text = t; });
        QTRY_VERIFY(text->contains(u"not found"));
        QVERIFY(shownOfflineView(s) == nullptr);
        QCOMPARE(s.screen->pageHistory().entries().size(), 1);
    }
};

SITESHELL_TEST_MAIN(OfflineTest)
#include "offline_test.moc"
