#pragma once
// The questions of a passkey or security key sign-in (which account, the key's PIN, "touch your
// key", why it failed), drawn inside the page's window over the page, one step at a time.

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebEngineWebAuthUxRequest>

class QWebEnginePage;
class QWidget;

namespace siteshell::platform {

class WindowDialog;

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
    void showAccountChooser();
    /// `ourProblem`: what was wrong with the PIN the user gave, before the key saw it.
    void showPinEntry(const QString &ourProblem = {});
    void showTouchKey();
    void showFailure();
    /// Puts `dialog` up in place of the step shown so far; `onAnswer` runs with its result unless
    /// a later step or the end of the request took its place first.
    void present(WindowDialog *dialog, std::function<void(int result)> onAnswer);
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
