#pragma once
// The program's page: the navigation decision before each navigation, the page's dialogs,
// sign-in and certificate questions, new windows and the user's recent input.

#include "platform/downloads/download_keeper.h"
#include "platform/web_view/navigation_gate.h"
#include "platform/web_view/new_window_opener.h"
#include "platform/web_view/page_activation.h"
#include "platform/web_view/page_questions.h"
#include "platform/web_view/web_view.h"

#include <QWebEnginePage>

class QWebEngineView;

namespace siteshell::platform {

class ScreenShare;

/// A page that asks the URL-loading decision before each navigation, asks the user what the
/// page wants to know, opens its windows and keeps the user's recent input in it. The engine's
/// questions are answered by the parts it holds: its navigation gate, its questions and its
/// new window opener, with the user's recent input in its page activation.
class InterceptingPage : public QWebEnginePage, public UserActivationSource {
    Q_OBJECT
public:
    using Decide = NavigationGate::Decide;

    InterceptingPage(QWebEngineProfile *profile, Decide decide, QObject *parent);
    ~InterceptingPage() override;

    /// The program's (the user's) commands to the page.
    void triggerAction(WebAction action, bool checked = false) override;

    /// Asks the page whether it may be closed: it runs its `beforeunload` handlers and may have
    /// the user confirm; windowCloseRequested follows when it agrees, leaveRefused when not.
    void askToLeave();
    /// Whether the user is being asked to confirm leaving the page.
    bool isAskingToLeave() const { return _questions.isAskingToLeave(); }
    /// Whether the page was asked to leave and has not asked the user since (it has not taken
    /// the request up yet, or agrees without a question).
    bool isLeaveRequestPending() const { return _questions.isLeaveRequestPending(); }
    /// False once the page's process has ended, until the page loads again.
    bool hasLiveProcess() const { return _hasLiveProcess; }
    /// The window's close went through: what the closing set is reset, so the next close asks
    /// again and the page's own questions are never taken for the leave question.
    void endClosing() { _questions.endClosing(); }

    /// The page's screen sharing: the user's choice and what the window says of it.
    ScreenShare *screenShare() const { return _screenShare; }

    /// Whether the user pressed a key or a mouse button in this page a moment ago, since it
    /// committed its document (a new window's first page has the press of its opener).
    bool hasUserActivation() const { return _activation.hasUserActivation(); }
    bool takeActivationForDownload(const QUrl &address) override { return _activation.takeForDownload(address); }
    /// One print preview per press for the page's own `window.print()`.
    bool takeActivationForPrint() { return _activation.takeForPrint(); }
    /// Downloads `url` because the user asked for it in the program's own menu (the press that
    /// opened the menu may belong to another document than the one that holds the link).
    void downloadForTheUser(const QUrl &url);
    /// Records the user's input in `view`, which shows this page.
    void watchUserInput(QWebEngineView *view);
    /// Whether the page shows an address of its own (not the empty page a new window starts with).
    bool showsADocumentOfItsOwn() const;

    /// Lets the top documents of `url`'s origin open windows without a user action, for the rest
    /// of the run; the page's frames still need a press of their own.
    static void allowPopupsFrom(const QUrl &url) { NewWindowOpener::allowPopupsFrom(url); }
    /// The origins ("https://host:port") whose pop-ups were allowed in this run.
    static QStringList popupsAllowedOrigins() { return NewWindowOpener::popupsAllowedOrigins(); }
    /// Blocks the pop-ups of `origin` again, in the pages open now too.
    static void forgetPopupsFrom(const QString &origin) { NewWindowOpener::forgetPopupsFrom(origin); }
    /// Turns the engine's pop-up blocker off while the top document is of an allowed origin.
    void applyPopupPermission() { _newWindowOpener.applyPopupPermission(); }

    /// Opens `url` in a new window as if the page had opened it in answer to the user's click
    /// (the user allowed a blocked pop-up): the window's first navigation is decided by this
    /// page's rules, with a user action.
    void openWindowForTheUser(const QUrl &url) { _newWindowOpener.openWindowForTheUser(url); }
    /// The page whose rules decide for windows that no page opened (a web address that the
    /// program shows in a window of its own); the program's main page.
    static void setProgramRules(InterceptingPage *page) { NewWindowOpener::setProgramRules(page); }
    /// A page for such a window: its navigations are decided by the program's main page's rules.
    static InterceptingPage *withProgramRules(QObject *parent) { return NewWindowOpener::withProgramRules(parent); }

Q_SIGNALS:
    /// A window the page tried to open without a user action was not opened.
    void popupBlocked(const QUrl &url);
    /// The user closed the window while a dialog of the page was shown: it closes at once.
    void closeForcedDuringDialog();
    /// The top document of the page set or cleared its badge (`navigator.setAppBadge`).
    void appBadgeReported(const siteshell::platform::BadgeCount &badge);
    /// The engine's answer for a main-frame navigation, as given.
    void mainFrameNavigationAnswered(const QUrl &url, bool allowed);
    /// The user chose to stay on the page when asked about leaving.
    void leaveRefused();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
                          QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceId) override;
    /// A page's request of a new window: a separate web window in the same profile, keeping the
    /// opener, shown only once its first address is allowed by the same decision.
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    /// Builds the pages of the windows this page opens, and sets them up as its own.
    friend class NewWindowOpener;

    /// The page committed a new document (not a move within the same one).
    void onDocumentCommitted();
    /// The line by which our script in the top document sets or clears the page's badge (after
    /// the mark and the secret).
    void onBadgeReport(const QString &value);

    PageActivation _activation;
    NavigationGate _navigationGate;
    PageQuestions _questions;
    NewWindowOpener _newWindowOpener;
    bool _loading = false;
    bool _hasLiveProcess = true;
    ScreenShare *_screenShare = nullptr;
};

} // namespace siteshell::platform
