// Closing a window asks the page first (`beforeunload`), and a page that is dead, hung or only
// scripting cannot keep the window open or close it by itself.

#include "platform/web_view/leave_guard.h"
#include "support/dialog_answerer.h"
#include "support/fixture_server.h"
#include "support/screen_window.h"
#include "support/test_platform.h"
#include "support/window_manager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

using namespace siteshell;

namespace {

const QByteArray kGuardedPage = "<html><head><title>Editor</title><script>"
                                "window.addEventListener('beforeunload', "
                                "function(e){e.preventDefault();e.returnValue='unsaved';return 'unsaved';});"
                                "</script></head><body style='height:100%'>unsaved work</body></html>";
const QByteArray kDialogLoopPage = "<html><head><title>Nagging</title></head><body>"
                                   "<button id='nag' onclick='for(;;){alert(\"again\")}'>nag</button></body></html>";
/// An editor that objects to leaving only once the user has typed into it.
const QByteArray kDraftPage =
    "<html><head><title>Draft</title><script>"
    "var edited = false;"
    "window.addEventListener('beforeunload', "
    "function(e){if(edited){e.preventDefault();e.returnValue='unsaved';}});"
    "</script></head><body><textarea id='draft' oninput='edited=true;document.title=\"Edited\"'></textarea>"
    "</body></html>";
const QByteArray kPlainPage = "<html><head><title>Plain</title></head><body>plain</body></html>";

/// Clicks the page until the engine counts the user as having touched it: only then does it
/// let the page ask about leaving (the first click may come before the page takes input).
void touchPage(const testing::ScreenWindow &s)
{
    bool touched = false;
    for (int attempt = 0; attempt < 20 && !touched; ++attempt) {
        QVERIFY(s.clickElement(QStringLiteral("body")));
        touched = s.evaluate(QStringLiteral("navigator.userActivation.hasBeenActive")) == u"true";
        if (!touched) {
            QTest::qWait(100);
        }
    }
    QVERIFY(touched);
}

/// Types into the page's text area as the user does, until the page counts its text as edited
/// (the first presses may come before the page takes input).
void editPage(const testing::ScreenWindow &s)
{
    for (int attempt = 0; attempt < 20 && s.page()->title() != u"Edited"; ++attempt) {
        QVERIFY(s.clickElement(QStringLiteral("#draft")));
        QTest::keyClick(s.renderer(), Qt::Key_A);
        for (int waited = 0; waited < 500 && s.page()->title() != u"Edited"; waited += 50) {
            QTest::qWait(50);
        }
    }
    QCOMPARE(s.page()->title(), QStringLiteral("Edited"));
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
        _server->addPage(QStringLiteral("/draft.html"), kDraftPage);
        _server->addPage(QStringLiteral("/nagging.html"), kDialogLoopPage);
    }

    void stayingResetsTheCloseSoThePagesOwnQuestionIsItsOwn()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/guarded.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Editor")));
        touchPage(s);
        {
            testing::DialogAnswerer stay(QStringLiteral("leaveQuestion"), QStringLiteral("pageDialogCancel"));
            s.window.close();
            QTRY_COMPARE(stay.asked, 1);
        }
        testing::DialogAnswerer own(QStringLiteral("pageDialog"), QStringLiteral("pageDialogAccept"));
        s.page()->runJavaScript(QStringLiteral("document.title = confirm('Delete the draft?') ? 'yes' : 'no'"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("yes"));
        QCOMPARE(own.messages, QStringList{QStringLiteral("Delete the draft?")});

        testing::DialogAnswerer leave(QStringLiteral("leaveQuestion"), QStringLiteral("pageDialogAccept"));
        s.window.close();
        QTRY_VERIFY(!s.window.isVisible());
        QCOMPARE(leave.asked, 1); // asked again, once
    }

    void pageShowingDialogsInALoopCannotKeepTheWindowOpen_data()
    {
        QTest::addColumn<bool>("asWindowManager");
        QTest::newRow("closed by the program") << false;
        // Qt drops this close for a window that a modal dialog blocks.
        QTest::newRow("closed by the window manager") << true;
    }

    void pageShowingDialogsInALoopCannotKeepTheWindowOpen()
    {
        QFETCH(bool, asWindowManager);
        testing::ScreenWindow s(_server->url(QStringLiteral("/nagging.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Nagging")));
        int shown = 0;
        // The dialog runs its own loop: the user's close comes from inside it.
        testing::DialogAnswerer closeWhenShown(QStringLiteral("pageDialog"), [&](QWidget *dialog) {
            ++shown;
            // Drawn in the page's window, which no dialog blocks.
            QCOMPARE(dialog->window(), &s.window);
            QVERIFY(!dialog->isWindow());
            if (asWindowManager) {
                QVERIFY(testing::closeAsWindowManager(&s.window));
            } else {
                s.window.close();
            }
        });
        QVERIFY(s.clickElement(QStringLiteral("#nag")));
        QTRY_VERIFY(shown > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!s.window.isVisible(), platform::LeaveGuard::kNoAnswerMs);
        QCOMPARE(shown, 1); // no further dialog once the user wants out
    }

    // The window manager's close asks the page once; closed again while it asks, the window goes.
    void windowManagersCloseAsksAboutLeavingOnce()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/guarded.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Editor")));
        touchPage(s);
        int asked = 0;
        testing::DialogAnswerer closeAgain(QStringLiteral("leaveQuestion"), [&](QWidget *dialog) {
            ++asked;
            QCOMPARE(dialog->window(), &s.window);
            QVERIFY(testing::closeAsWindowManager(&s.window));
        });
        QVERIFY(testing::closeAsWindowManager(&s.window));
        QTRY_VERIFY(!s.window.isVisible());
        QCOMPARE(asked, 1);
    }

    void everyWindowManagersCloseIsAnswered_data()
    {
        QTest::addColumn<bool>("asTheUserStays");
        // The engine is still finishing the page's answer when the close comes.
        QTest::newRow("closed again as the user stays") << true;
        QTest::newRow("closed again once the question has gone") << false;
    }

    // However soon after choosing to stay the user closes again, the page is asked again: the
    // close is neither lost nor, once the page seems not to answer, taken without a question.
    void everyWindowManagersCloseIsAnswered()
    {
        QFETCH(bool, asTheUserStays);
        constexpr int kCloses = 50;
        testing::ScreenWindow s(_server->url(QStringLiteral("/draft.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Draft")));
        editPage(s);
        {
            // Staying each time, so that the next close can be tried.
            int asked = 0;
            testing::DialogAnswerer stay(QStringLiteral("leaveQuestion"), [&](QWidget *dialog) {
                dialog->findChild<QAbstractButton *>(QStringLiteral("pageDialogCancel"))->click();
                if (++asked < kCloses && asTheUserStays) {
                    // At the next turn, once the answer has reached the page: a close that came
                    // while the question was still up would be the user insisting.
                    QTimer::singleShot(0, &s.window, [&s] { QVERIFY(testing::closeAsWindowManager(&s.window)); });
                }
            });
            QVERIFY(testing::closeAsWindowManager(&s.window));
            for (int close = 1; close <= kCloses; ++close) {
                // Well before a page that does not answer would lose its window.
                QTRY_COMPARE_WITH_TIMEOUT(asked, close, platform::LeaveGuard::kNoAnswerMs / 2);
                QVERIFY(s.window.isVisible());
                if (close < kCloses && !asTheUserStays) {
                    QVERIFY(testing::closeAsWindowManager(&s.window));
                }
            }
        }
        testing::DialogAnswerer leave(QStringLiteral("leaveQuestion"), QStringLiteral("pageDialogAccept"));
        QVERIFY(testing::closeAsWindowManager(&s.window));
        QTRY_VERIFY(!s.window.isVisible());
        QCOMPARE(leave.asked, 1);
    }

    // A page the user silenced cannot turn its leave handler into a trap: the engine's question
    // before a navigation is answered "Leave".
    void silencedPageIsLeftWithoutAQuestion()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/guarded.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Editor")));
        touchPage(s);
        {
            testing::DialogAnswerer silence(QStringLiteral("pageDialog"), QStringLiteral("pageDialogAccept"),
                                            /*silence=*/true);
            s.page()->runJavaScript(QStringLiteral("alert('one'); alert('two'); alert('three')"));
            QTRY_COMPARE(silence.asked, 2);
        }
        testing::DialogAnswerer anyQuestion(QStringLiteral("pageDialog"), QStringLiteral("pageDialogCancel"));
        s.page()->load(_server->url(QStringLiteral("/plain.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Plain")));
        QCOMPARE(anyQuestion.asked, 0);
    }

    void secondDialogOffersToSilenceThePage()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/plain.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Plain")));
        testing::DialogAnswerer answerer(QStringLiteral("pageDialog"), QStringLiteral("pageDialogAccept"),
                                         /*silence=*/true);
        s.page()->runJavaScript(QStringLiteral("alert('one'); alert('two'); alert('three');"
                                               "document.title = [confirm('four'), prompt('five', 'x')].join(',')"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("false,")); // silenced: false and null, at once
        QCOMPARE(answerer.messages, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
        QCOMPARE(answerer.offeredSilencing, 1);
    }

    void pageWithALeaveHandlerKeepsTheWindowUntilTheUserAgrees()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/guarded.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Editor")));
        touchPage(s);

        {
            testing::DialogAnswerer stay(QStringLiteral("leaveQuestion"), QStringLiteral("pageDialogCancel"));
            s.window.close();
            QTRY_COMPARE(stay.asked, 1);
            QTest::qWait(platform::LeaveGuard::kNoAnswerMs +
                         500); // a fixed pause: staying is not mistaken for no answer
            QVERIFY(s.window.isVisible());
        }
        testing::DialogAnswerer leave(QStringLiteral("leaveQuestion"), QStringLiteral("pageDialogAccept"));
        s.window.close();
        QTRY_VERIFY(!s.window.isVisible());
        QCOMPARE(leave.asked, 1);
    }

    // The system ends the program (logout, shutdown): nobody is there to answer, so a page that
    // would ask is not asked, and its window closes at once.
    void endingWithoutAskingClosesAGuardedWindowAtOnce()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/guarded.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Editor")));
        touchPage(s);
        testing::DialogAnswerer stay(QStringLiteral("leaveQuestion"), QStringLiteral("pageDialogCancel"));
        platform::LeaveGuard::setAskingPages(false);
        const auto askAgain = qScopeGuard([] { platform::LeaveGuard::setAskingPages(true); });
        s.window.close();
        QVERIFY(!s.window.isVisible());
        QCOMPARE(stay.asked, 0);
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
        // The page says when it hangs: its last title comes before the endless loop.
        s.page()->runJavaScript(QStringLiteral("setTimeout(function(){document.title = 'hung'; for(;;){}}, 0)"));
        QTRY_COMPARE(s.page()->title(), QStringLiteral("hung"));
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
        QTest::qWait(500); // a fixed pause: the window must not close meanwhile
        QVERIFY(s.window.isVisible());
    }

private:
    std::unique_ptr<testing::FixtureServer> _server;
};

SITESHELL_TEST_MAIN(LeavingTest)
#include "leaving_test.moc"
