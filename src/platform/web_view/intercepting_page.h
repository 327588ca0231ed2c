#pragma once
// The program's page: the navigation decision before each navigation, the page's dialogs,
// sign-in and certificate questions, new windows and the user's recent input.

#include "platform/downloads/download_keeper.h"
#include "platform/web_view/page_dialogs.h"
#include "platform/web_view/user_activation.h"
#include "platform/web_view/web_view.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWebEngineClientCertificateSelection>
#include <QWebEnginePage>

class QAuthenticator;

namespace siteshell::platform {

class ScreenShare;

/// A page that asks the URL-loading decision before each navigation. The engine asks
/// synchronously; the decision may take longer. A decision known at once answers at once;
/// otherwise the navigation is held back and issued again once it is allowed.
class InterceptingPage : public QWebEnginePage, public UserActivationSource {
    Q_OBJECT
public:
    using Decide = std::function<QCoro::Task<NavigationActionPolicy>(NavigationAction action)>;

    InterceptingPage(QWebEngineProfile *profile, Decide decide, QObject *parent);
    ~InterceptingPage() override;

    /// The program's (the user's) commands to the page.
    void triggerAction(WebAction action, bool checked = false) override;

    /// Asks the page whether it may be closed: it runs its `beforeunload` handlers and may have
    /// the user confirm; windowCloseRequested follows when it agrees, leaveRefused when not.
    void askToLeave();
    /// Whether the user is being asked to confirm leaving the page.
    bool isAskingToLeave() const { return _leaveQuestionOpen; }
    /// Whether the page was asked to leave and has not asked the user since (it has not taken
    /// the request up yet, or agrees without a question).
    bool isLeaveRequestPending() const { return _leaving; }
    /// False once the page's process has ended, until the page loads again.
    bool hasLiveProcess() const { return _hasLiveProcess; }
    /// The window's close went through: what the closing set is reset, so the next close asks
    /// again and the page's own questions are never taken for the leave question.
    void endClosing();

    /// The page's screen sharing: the user's choice and what the window says of it.
    ScreenShare *screenShare() const { return _screenShare; }

    /// Whether the user pressed a key or a mouse button in this page a moment ago, since it
    /// committed its document (a new window's first page has the press of its opener).
    bool hasUserActivation() const;
    bool takeActivationForDownload(const QUrl &address) override;
    /// One print preview per press for the page's own `window.print()`.
    bool takeActivationForPrint();
    /// Downloads `url` because the user asked for it in the program's own menu (the press that
    /// opened the menu may belong to another document than the one that holds the link).
    void downloadForTheUser(const QUrl &url);
    /// Records the user's input in `view`, which shows this page.
    void watchUserInput(QWebEngineView *view);
    /// Lets the top documents of `url`'s origin open windows without a user action, for the rest
    /// of the run; the page's frames still need a press of their own.
    static void allowPopupsFrom(const QUrl &url);
    /// The origins ("https://host:port") whose pop-ups were allowed in this run.
    static QStringList popupsAllowedOrigins();
    /// Blocks the pop-ups of `origin` again, in the pages open now too.
    static void forgetPopupsFrom(const QString &origin);
    /// Turns the engine's pop-up blocker off while the top document is of an allowed origin.
    void applyPopupPermission();

    /// Opens `url` in a new window as if the page had opened it in answer to the user's click
    /// (the user allowed a blocked pop-up): the window's first navigation is decided by this
    /// page's rules, with a user action.
    void openWindowForTheUser(const QUrl &url);
    /// The page whose rules decide for windows that no page opened (a web address that the
    /// program shows in a window of its own); the program's main page.
    static void setProgramRules(InterceptingPage *page);
    /// A page for such a window: its navigations are decided by the program's main page's rules.
    static InterceptingPage *withProgramRules(QObject *parent);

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
    struct PendingDecision {
        bool callerWaiting = true;
        std::optional<bool> allow;
    };
    /// A page for a new window whose navigations `rules` decides; `opener` (when set) is the page
    /// that opened it and may fill its first document.
    static InterceptingPage *forNewWindow(QWebEngineProfile *profile, QPointer<InterceptingPage> rules,
                                          InterceptingPage *opener, bool inheritsPress = true);
    static QCoro::Task<NavigationActionPolicy> decideThroughRules(QPointer<InterceptingPage> page,
                                                                  QPointer<InterceptingPage> rules,
                                                                  NavigationAction action);
    /// Puts this new window's page into a hidden window, shown once its first navigation is allowed.
    QWidget *adoptIntoHiddenWindow();
    /// The page committed a new document (not a move within the same one).
    void onDocumentCommitted();
    /// Whether the page shows an address of its own (not the empty page a new window starts with).
    bool showsADocumentOfItsOwn() const;
    /// Whether the user's press, if any, may count for `address`: an inherited one only for the
    /// window's first navigation.
    bool activationCountsFor(const QUrl &address) const;

    /// What a document of the page asked for, as our script in that document reported it.
    struct DocumentRequest {
        bool topDocument = false;
        QString origin;
        QUrl address;
        bool keepsOpener = false;
        qint64 at = 0;
    };
    /// A navigation the engine asked about, and whether it was the top document's.
    struct Navigation {
        QUrl address;
        bool isMainFrame = false;
        qint64 at = 0;
    };
    /// A line of our script in one of the page's documents (after the mark and the secret).
    void onDocumentReport(QStringView report);
    /// The origin of the document that wants to save or launch `address`, where it can be told: a
    /// document that followed that link, the top document's own navigation, or the address's own
    /// origin (the engine saves a link of another origin only by navigating to it). Nothing where
    /// it cannot be told (a frame's navigation, content that names no origin).
    /// Whether the top document itself reported following `address` a moment ago.
    bool topDocumentFollowed(const QUrl &address);
    std::optional<QString> sourceOf(const QUrl &address, std::optional<bool> isMainFrame);
    /// Whether the press, which the page's own document received, lets a document of `source` act.
    bool pressCountsForSource(const std::optional<QString> &source) const;
    /// Takes the report of the window the engine asks for now; `blockerOff` when the engine let it
    /// through without checking any document's press.
    std::optional<DocumentRequest> takeWindowRequest(bool blockerOff);
    /// Forgets what the page's documents reported a while ago.
    void dropOldReports(qint64 now);
    /// The origin of this page's top document.
    QString topOrigin() const;
    static QCoro::Task<> resolve(QPointer<InterceptingPage> page, QCoro::Task<NavigationActionPolicy> decision,
                                 std::shared_ptr<PendingDecision> pending, QUrl url, bool isMainFrame);

    /// Shows a dialog of the page; nothing when the page may show none now (silenced by the
    /// user, or its window is closing), which answers the page at once.
    std::optional<PageDialogResult> showDialog(PageDialogRequest request);
    /// A site or proxy asks for credentials: our question, at most three times in a row for a
    /// realm; from the second question within a minute the user can stop the page asking.
    void onAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost);
    /// A server asks for a client certificate: the user chooses one, once per host and run.
    void onClientCertificateWanted(QWebEngineClientCertificateSelection selection);

    Decide _decide;
    UserActivation _userActivation;
    /// The press is the opener's (or the user's "Allow"): it counts for the window's first
    /// navigation only, until the user presses in the page itself.
    bool _activationInherited = false;
    std::optional<QUrl> _firstNavigation;
    /// How the page that opened this page's window asked for it, until its first navigation.
    std::optional<NewWindowRequest> _openedAs;
    /// Links that the page's documents followed a moment ago.
    QList<DocumentRequest> _follows;
    /// Windows that the page's documents opened a moment ago.
    QList<DocumentRequest> _windowRequests;
    /// The navigations of the last few seconds, in the top document or in frames.
    QList<Navigation> _recentNavigations;
    /// The page that opened this page's window may fill it (with about:blank, data: or blob:
    /// content) until the window shows a document of its own.
    bool _openerMayFill = false;
    bool _loading = false;
    /// When the records of the page's requests and navigations last overflowed: until they are
    /// old, an address found in none of them has no known source.
    std::optional<qint64> _reportsOverflowedAt;
    /// When the user last asked the program to save a link, an image or a medium of the page.
    std::optional<qint64> _downloadAskedByTheUserAt;
    int _dialogsShown = 0;
    bool _dialogsSilenced = false;
    bool _windowClosing = false;
    /// Sign-in questions asked in a row for each host and realm (reset once a page loads).
    struct SignInAttempts {
        int count = 0;
        QString lastUser;
    };
    QHash<QString, SignInAttempts> _signInAttempts;
    /// When the page's sign-in questions were asked in the last minute.
    QList<qint64> _recentSignInQuestions;
    /// The user chose "Stop asking": further requests for a password are cancelled until the
    /// user reloads the page.
    bool _signInStopped = false;
    bool _signInOpen = false;
    /// Navigations allowed after they were held back, let through when the engine asks again.
    QSet<QString> _approved;
    /// For a page made for a new window: the window, until its first navigation is answered.
    QPointer<QWidget> _pendingWindow;
    bool _leaving = false;
    bool _leaveQuestionOpen = false;
    bool _hasLiveProcess = true;
    ScreenShare *_screenShare = nullptr;
};

} // namespace siteshell::platform
