// Closing a window asks the page first (`beforeunload`), and a page that is dead, hung or only
// scripting cannot keep the window open or close it by itself.

#include "platform/web_view/leave_guard.h"
#include "support/fixture_server.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

using namespace siteshell;

namespace {

const QByteArray kGuardedPage = "<html><head><title>Editor</title><script>"
                                "window.addEventListener('beforeunload', function(e){e.preventDefault();e.returnValue='unsaved';return 'unsaved';});"
                                "</script></head><body style='height:100%'>unsaved work</body></html>";
const QByteArray kPlainPage = "<html><head><title>Plain</title></head><body>plain</body></html>";

/// Answers the leave question with `button` whenever it appears (it runs its own event loop, so
/// the test cannot wait for it in line); counts how often it was asked.
class LeaveQuestionAnswerer : public QObject {
public:
    explicit LeaveQuestionAnswerer(QString button) : _button(std::move(button))
    {
        connect(&_poll, &QTimer::timeout, this, [this] {
            auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!question || question->objectName() != u"leaveQuestion") {
                return;
            }
            for (QAbstractButton *candidate : question->buttons()) {
                if (candidate->text() == _button) {
                    ++asked;
                    candidate->click();
                    return;
                }
            }
        });
        _poll.start(50);
    }
    int asked = 0;

private:
    QString _button;
    QTimer _poll;
};

/// Clicks the page until the engine counts the user as having touched it: only then does it
/// let the page ask about leaving (the first click may come before the page takes input).
void touchPage(const testing::ScreenWindow &s)
{
    bool touched = false;
    for (int attempt = 0; attempt < 20 && !touched; ++attempt) {
        s.clickAt(QPoint(100, 100));
        // Shared with the callback, which may outlive this function when the page never answers.
        auto answer = std::make_shared<std::optional<bool>>();
        s.page()->runJavaScript(QStringLiteral("navigator.userActivation.hasBeenActive"),
                                [answer](const QVariant &result) { *answer = result.toBool(); });
        QTRY_VERIFY(answer->has_value());
        touched = **answer;
        if (!touched) {
            QTest::qWait(100);
        }
    }
    QVERIFY(touched);
}

} // namespace

class LeavingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        _server = std::make_unique<testing::FixtureServer>();
        _server->addPage(QStringLiteral("/guarded.html"), kGuardedPage);
        _server->addPage(QStringLiteral("/plain.html"), kPlainPage);
    }

    void pageWithALeaveHandlerKeepsTheWindowUntilTheUserAgrees()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/guarded.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Editor")));
        touchPage(s);

        {
            LeaveQuestionAnswerer stay(QStringLiteral("Stay"));
            s.window.close();
            QTRY_COMPARE(stay.asked, 1);
            QTest::qWait(platform::LeaveGuard::kNoAnswerMs + 500); // staying is not mistaken for no answer
            QVERIFY(s.window.isVisible());
        }
        LeaveQuestionAnswerer leave(QStringLiteral("Leave"));
        s.window.close();
        QTRY_VERIFY(!s.window.isVisible());
        QCOMPARE(leave.asked, 1);
    }

    void pageWithoutAHandlerClosesAtOnce()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/plain.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Plain")));
        QElapsedTimer clock;
        clock.start();
        s.window.close();
        QTRY_VERIFY(!s.window.isVisible());
        QVERIFY(clock.elapsed() < platform::LeaveGuard::kNoAnswerMs);
    }

    void hungPageCannotKeepTheWindowOpen()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/guarded.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Editor")));
        touchPage(s);
        s.page()->runJavaScript(QStringLiteral("setTimeout(function(){for(;;){}}, 0)"));
        QTest::qWait(200);
        s.window.close();
        QTRY_VERIFY_WITH_TIMEOUT(!s.window.isVisible(), platform::LeaveGuard::kNoAnswerMs + 3000);
    }

    void deadPageCannotKeepTheWindowOpen()
    {
#ifndef Q_OS_UNIX
        QSKIP("the page process is killed by its id with a Unix signal");
#else
        testing::ScreenWindow s(_server->url(QStringLiteral("/guarded.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Editor")));
        touchPage(s);
        QTRY_VERIFY(s.page()->renderProcessPid() > 0);
        // The first death reloads the page; the second leaves it dead.
        for (int death = 0; death < 2; ++death) {
            QTRY_VERIFY(s.page()->renderProcessPid() > 0);
            QTRY_COMPARE(s.page()->title(), QStringLiteral("Editor"));
            QSignalSpy terminated(s.page(), &QWebEnginePage::renderProcessTerminated);
            ::kill(static_cast<pid_t>(s.page()->renderProcessPid()), SIGKILL);
            QTRY_COMPARE(terminated.size(), 1);
        }
        QElapsedTimer clock;
        clock.start();
        s.window.close();
        QTRY_VERIFY(!s.window.isVisible());
        QVERIFY(clock.elapsed() < platform::LeaveGuard::kNoAnswerMs);
#endif
    }

    void mainPageCannotCloseTheProgramByScript()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/plain.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Plain")));
        s.page()->runJavaScript(QStringLiteral("window.close()"));
        QTest::qWait(500);
        QVERIFY(s.window.isVisible());
    }

private:
    std::unique_ptr<testing::FixtureServer> _server;
};

SITESHELL_TEST_MAIN(LeavingTest)
#include "leaving_test.moc"
