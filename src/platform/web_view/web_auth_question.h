#pragma once
// The questions of a passkey or security key sign-in (which account, the key's PIN, "touch your
// key", why it failed), drawn inside the page's window over the page, one step at a time.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWebEngineWebAuthPinRequest>
#include <QWebEngineWebAuthUxRequest>

class QWebEnginePage;
class QWidget;

namespace siteshell::platform {

class WindowDialog;

/// What one step of the questions shows.
struct WebAuthStep {
    QWebEngineWebAuthUxRequest::WebAuthUxState state = QWebEngineWebAuthUxRequest::WebAuthUxState::NotStarted;
    /// Who asks: the host of the page's origin, as hostText gives it.
    QString host;
    /// The relying party the credential is for, when it names another host than the page's.
    QString relyingParty = {};
    /// The accounts to choose from, as the engine names them.
    QStringList userNames = {};
    QWebEngineWebAuthPinRequest pin = {};
    QWebEngineWebAuthUxRequest::RequestFailureReason failure = {};
    /// What was wrong with the PIN the user gave before the key saw it.
    QString ourPinProblem = {};
};

/// The user's answer to a step.
struct WebAuthAnswer {
    enum class Kind {
        /// Cancel or Close, Escape, or the window went.
        cancel,
        /// `value` is the chosen account's name, as the engine gave it.
        account,
        /// `value` is the PIN.
        pin,
        /// A PIN the key cannot take (too short, or not the same twice): `value` says why.
        pinAgain,
        retry,
    };
    Kind kind = Kind::cancel;
    QString value = {};
};

/// Draws `step` in `window`, not shown yet (WindowDialog::open shows it); nothing for a state
/// that asks nothing.
WindowDialog *drawWebAuthStep(QWidget *window, const WebAuthStep &step);

/// The answer that `result` gives to `dialog`, a step that drawWebAuthStep drew; its PIN fields
/// are emptied.
WebAuthAnswer webAuthAnswerOf(WindowDialog *dialog, int result);

/// Follows one of the engine's WebAuthn requests through its states and shows the step each asks
/// for. Closing the window, or the user's "Cancel", cancels the request; the engine owns the
/// request and may delete it at any moment, and the question then goes with it.
class WebAuthQuestion final : public QObject {
    Q_OBJECT
public:
    /// Asks the user, in the window that shows `page`, whenever the page's WebAuthn request
    /// needs them.
    static void askForRequestsOf(QWebEnginePage *page);
    /// Asks in `window` on behalf of the page at `origin`. Without a shown window nobody can be
    /// asked and the request is cancelled at once.
    static void ask(QWidget *window, const QUrl &origin, QWebEngineWebAuthUxRequest *request);

    ~WebAuthQuestion() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WebAuthQuestion(QWidget *window, const QUrl &origin, QWebEngineWebAuthUxRequest *request);

    void showState(QWebEngineWebAuthUxRequest::WebAuthUxState state);
    void showStep(const WebAuthStep &step);
    /// Puts `dialog`, drawn for `step`, up in place of the step shown so far; its answer goes to
    /// the engine unless a later step or the end of the request took its place first.
    void present(WindowDialog *dialog, const WebAuthStep &step);
    void answer(const WebAuthAnswer &answer, const WebAuthStep &step);
    /// Takes the shown step down without answering anything.
    void dropStep();
    /// The request is over (answered, cancelled, or gone): the question goes.
    void finish();
    /// Cancels the request once, unless it has ended already.
    void cancelRequest();

    QPointer<QWidget> _window;
    QPointer<QWebEngineWebAuthUxRequest> _request;
    /// The host of the page that asks, as our questions name it.
    QString _host;
    /// The relying party the credential is for, when it names another host than the page's.
    QString _relyingParty;
    QPointer<WindowDialog> _step;
    bool _finished = false;
};

} // namespace siteshell::platform
