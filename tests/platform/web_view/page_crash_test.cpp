// When the page's process dies the page comes back once by itself; a second death soon after
// waits for the user, so a page that always crashes cannot loop.

#include "platform/ui/message_bar.h"
#include "support/fixture_server.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QWebEnginePage>

#include <csignal>

using namespace siteshell;

namespace {

void killRenderer(QWebEnginePage *page)
{
    const qint64 pid = page->renderProcessPid();
    QVERIFY(pid > 0);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
}

/// How often the page itself was fetched (the engine also asks for a site icon now and then).
qsizetype pageLoads(const testing::FixtureServer &server)
{
    return server.requests().count(QStringLiteral("/a.html"));
}

} // namespace

class PageCrashTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reloadsOnceThenWaitsForTheUser()
    {
#ifndef Q_OS_UNIX
        QSKIP("the page process is killed by its id with a Unix signal");
#endif
        testing::FixtureServer server;
        server.addPage(QStringLiteral("/a.html"), "<html><head><title>Page A</title></head><body>A</body></html>");
        testing::ScreenWindow s(server.url(QStringLiteral("/a.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Page A")));
        QTRY_VERIFY(s.page()->renderProcessPid() > 0);
        const qint64 requestsBefore = pageLoads(server);

        killRenderer(s.page());
        QTRY_VERIFY(pageLoads(server) > requestsBefore); // reloaded by itself
        platform::MessageBar *message = nullptr;
        QTRY_VERIFY((message = s.window.findChild<platform::MessageBar *>()) != nullptr);
        QCOMPARE(message->text(), QStringLiteral("The page stopped working and was reloaded"));
        QTRY_VERIFY(s.page()->renderProcessPid() > 0);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("Page A"));

        const qint64 requestsAfterReload = pageLoads(server);
        killRenderer(s.page());
        QTRY_VERIFY(s.window.findChild<QWidget *>(QStringLiteral("messageBarAction")) != nullptr);
        QTest::qWait(500); // a fixed pause: no second reload must come meanwhile
        QCOMPARE(pageLoads(server), requestsAfterReload); // no second reload by itself

        s.clickWidget(QStringLiteral("messageBarAction")); // the user's "Reload"
        QTRY_VERIFY(pageLoads(server) > requestsAfterReload);
        QTRY_COMPARE(s.page()->title(), QStringLiteral("Page A"));
    }
};

SITESHELL_TEST_MAIN(PageCrashTest)
#include "page_crash_test.moc"
