// The steps of a passkey or security key sign-in as the user meets them, drawn over a window of
// the test's own: what they name, what the user's clicks and keys give back to the engine, and
// that the PIN stays in no field once answered.

#include "support/test_platform.h"

#include "platform/ui/window_dialog.h"
#include "platform/web_view/web_auth_question.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace siteshell;
using platform::WebAuthAnswer;
using platform::WebAuthStep;
using State = QWebEngineWebAuthUxRequest::WebAuthUxState;
using Failure = QWebEngineWebAuthUxRequest::RequestFailureReason;
using PinReason = QWebEngineWebAuthUxRequest::PinEntryReason;
using PinError = QWebEngineWebAuthUxRequest::PinEntryError;

Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(PinReason)
Q_DECLARE_METATYPE(PinError)
Q_DECLARE_METATYPE(WebAuthAnswer::Kind)

namespace {

/// A window with a field standing for the page, which has the keyboard before a step appears.
struct PageWindow {
    PageWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        page = new QLineEdit;
        page->setObjectName(QStringLiteral("page"));
        layout->addWidget(page);
        window.resize(640, 480);
        window.show();
        window.activateWindow(); // no window manager gives it the keyboard under a virtual display
        QVERIFY(QTest::qWaitForWindowActive(&window));
        page->setFocus();
    }

    /// Draws `step`, shows it, and waits until its buttons take presses.
    platform::WindowDialog *show(const WebAuthStep &step)
    {
        platform::WindowDialog *dialog = platform::drawWebAuthStep(&window, step);
        if (!dialog) {
            return nullptr;
        }
        dialog->open();
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (!QTest::qWaitFor([button] { return button->isEnabled(); }, 2'000)) {
                return nullptr;
            }
        }
        return dialog;
    }

    QWidget window;
    QLineEdit *page = nullptr;
};

/// Clicks the named button of `dialog` and gives back what the step answered.
WebAuthAnswer answerByClicking(platform::WindowDialog *dialog, const QString &button)
{
    QSignalSpy finished(dialog, &platform::WindowDialog::finished);
    auto *target = dialog->findChild<QPushButton *>(button);
    if (!target || !target->isVisible()) {
        return {WebAuthAnswer::Kind::cancel, QStringLiteral("no button ") + button};
    }
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    if (finished.isEmpty()) {
        return {WebAuthAnswer::Kind::cancel, QStringLiteral("not finished")};
    }
    return platform::webAuthAnswerOf(dialog, finished.first().first().toInt());
}

QString labelText(QWidget *dialog, const QString &name)
{
    auto *label = dialog->findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

} // namespace

class WebAuthQuestionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The accounts are the site's words: a name that hides characters shows them written out, and
    // the engine gets the name back exactly as it gave it. The user chooses with a click.
    void accountChosenWithAClick()
    {
        PageWindow w;
        const QString hiding = QStringLiteral("grace\u202Eevil");
        WebAuthStep step{State::SelectAccount, QStringLiteral("login.example:8443")};
        step.userNames = {QStringLiteral("ada"), hiding};
        platform::WindowDialog *dialog = w.show(step);
        QVERIFY(dialog);
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget())); // the keys are the question's now
        QVERIFY(labelText(dialog, QStringLiteral("webAuthMessage")).startsWith(u"login.example:8443 asks you"));
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("webAuthAccountList"));
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("grace<U+202E>evil"));
        QVERIFY(!list->accessibleName().isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        const WebAuthAnswer answer = answerByClicking(dialog, QStringLiteral("webAuthContinue"));
        QCOMPARE(answer.kind, WebAuthAnswer::Kind::account);
        QCOMPARE(answer.value, hiding);
    }

    // The PIN is typed and sent with the keyboard alone. A PIN the key cannot take is asked for
    // again without a try of the key spent; what the key said about the last one is shown with
    // the tries left. Once answered, the PIN is in no field.
    void pin_data()
    {
        QTest::addColumn<PinReason>("reason");
        QTest::addColumn<PinError>("error");
        QTest::addColumn<int>("triesLeft");
        QTest::addColumn<int>("shortest");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("typedAgain"); // for a new PIN
        QTest::addColumn<QString>("problemShown");
        QTest::addColumn<WebAuthAnswer::Kind>("kind");
        QTest::addColumn<QString>("value");
        QTest::newRow("the key's PIN") << PinReason::Challenge << PinError::NoError << 8 << 4 << "2468" << ""
                                       << "" << WebAuthAnswer::Kind::pin << "2468";
        QTest::newRow("after a wrong one")
            << PinReason::Challenge << PinError::WrongPin << 2 << 4 << "1357" << ""
            << "That PIN is not right. 2 tries are left before the key locks." << WebAuthAnswer::Kind::pin << "1357";
        QTest::newRow("too short for the key")
            << PinReason::Challenge << PinError::NoError << 8 << 6 << "123" << ""
            << "" << WebAuthAnswer::Kind::pinAgain << "The PIN must have at least 6 characters.";
        QTest::newRow("new PIN") << PinReason::Set << PinError::NoError << -1 << 4 << "9876" << "9876" << ""
                                 << WebAuthAnswer::Kind::pin << "9876";
        QTest::newRow("new PIN typed twice differently")
            << PinReason::Set << PinError::NoError << -1 << 4 << "9876"
            << "9867" << "" << WebAuthAnswer::Kind::pinAgain << "The two PINs differ.";
    }

    void pin()
    {
        QFETCH(PinReason, reason);
        QFETCH(PinError, error);
        QFETCH(int, triesLeft);
        QFETCH(int, shortest);
        QFETCH(QString, typed);
        QFETCH(QString, typedAgain);
        QFETCH(QString, problemShown);
        QFETCH(WebAuthAnswer::Kind, kind);
        QFETCH(QString, value);
        PageWindow w;
        WebAuthStep step{State::CollectPin, QStringLiteral("127.0.0.1:8080")};
        step.pin = {reason, error, shortest, triesLeft};
        platform::WindowDialog *dialog = w.show(step);
        QVERIFY(dialog);
        QCOMPARE(labelText(dialog, QStringLiteral("webAuthPinProblem")), problemShown);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("webAuthPinField"));
        auto *again = dialog->findChild<QLineEdit *>(QStringLiteral("webAuthPinAgain"));
        QCOMPARE(again != nullptr, reason != PinReason::Challenge);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QVERIFY(!field->accessibleName().isEmpty());
        QCOMPARE(QApplication::focusWidget(), field);

        QSignalSpy finished(dialog, &platform::WindowDialog::finished);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        if (again) {
            QCOMPARE(again->echoMode(), QLineEdit::Password);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), again);
            QTest::keyClicks(again, typedAgain);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(finished.size(), 1);
        const WebAuthAnswer answer = platform::webAuthAnswerOf(dialog, finished.first().first().toInt());
        QCOMPARE(answer.kind, kind);
        QCOMPARE(answer.value, value);
        QVERIFY(field->text().isEmpty());
        QVERIFY(!again || again->text().isEmpty());
        QVERIFY(w.page->text().isEmpty()); // nothing of it reached the page
    }

    // Why it failed, and "Try again" only where starting over can help.
    void failure_data()
    {
        QTest::addColumn<Failure>("reason");
        QTest::addColumn<bool>("retryOffered");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("soft PIN block") << Failure::SoftPinBlock << true << "Remove your security key";
        QTest::newRow("hard PIN block") << Failure::HardPinBlock << false << "locked";
        QTest::newRow("timed out") << Failure::Timeout << false << "timed out";
        QTest::newRow("key cannot verify the user")
            << Failure::AuthenticatorMissingUserVerification << true << "cannot check that it is you";
    }

    void failure()
    {
        QFETCH(Failure, reason);
        QFETCH(bool, retryOffered);
        QFETCH(QString, sentence);
        PageWindow w;
        WebAuthStep step{State::RequestFailed, QStringLiteral("127.0.0.1:8080")};
        step.failure = reason;
        platform::WindowDialog *dialog = w.show(step);
        QVERIFY(dialog);
        QVERIFY2(labelText(dialog, QStringLiteral("webAuthFailureReason")).contains(sentence),
                 qPrintable(labelText(dialog, QStringLiteral("webAuthFailureReason"))));
        QVERIFY(labelText(dialog, QStringLiteral("webAuthMessage")).startsWith(u"127.0.0.1:8080 "));
        QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("webAuthRetry")) != nullptr, retryOffered);
        const WebAuthAnswer answer =
            answerByClicking(dialog, retryOffered ? QStringLiteral("webAuthRetry") : QStringLiteral("webAuthCancel"));
        QCOMPARE(answer.kind, retryOffered ? WebAuthAnswer::Kind::retry : WebAuthAnswer::Kind::cancel);
    }

    // "Touch your security key" waits for the key; Escape or Cancel end the request, and keys
    // typed meanwhile never reach the page beneath.
    void touchTheKey()
    {
        PageWindow w;
        platform::WindowDialog *dialog = w.show(WebAuthStep{State::FinishTokenCollection, QStringLiteral("a.example")});
        QVERIFY(dialog);
        QVERIFY(labelText(dialog, QStringLiteral("webAuthMessage")).contains(u"Touch your security key"));
        QSignalSpy finished(dialog, &platform::WindowDialog::finished);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        QVERIFY(w.page->text().isEmpty());
        QVERIFY(finished.isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(platform::webAuthAnswerOf(dialog, finished.first().first().toInt()).kind, WebAuthAnswer::Kind::cancel);
    }

    // The window closes while the PIN is asked for: it closes, the step answers nothing, and what
    // was typed is gone.
    void windowClosesWhileAsked()
    {
        PageWindow w;
        WebAuthStep step{State::CollectPin, QStringLiteral("a.example")};
        step.pin = {PinReason::Challenge, PinError::NoError, 4, 8};
        platform::WindowDialog *dialog = w.show(step);
        QVERIFY(dialog);
        QSignalSpy finished(dialog, &platform::WindowDialog::finished);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2468"));
        QVERIFY(w.window.close());
        QCOMPARE(finished.size(), 1);
        const WebAuthAnswer answer = platform::webAuthAnswerOf(dialog, finished.first().first().toInt());
        QCOMPARE(answer.kind, WebAuthAnswer::Kind::cancel);
        QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("webAuthPinField"))->text().isEmpty());
    }
};

SITESHELL_TEST_MAIN(WebAuthQuestionTest)

#include "web_auth_question_test.moc"
