// The program's page: the navigation decision, the page's dialogs, sign-in, new windows, and
// what the page reports in its console.

#include "platform/web_view/intercepting_page.h"

#include "platform/async/after_start_up.h"
#include "platform/async/detached.h"
#include "platform/logging.h"
#include "platform/plugins/active_implementation.h"
#include "platform/web_view/engine_terms.h"
#include "platform/web_view/screen_share.h"
#include "platform/web_view/spell_check.h"
#include "platform/web_view/web_auth_question.h"
#include "platform/web_view/web_profile.h"
#include "platform/web_view/web_window_factory.h"

#include <QApplication>
#include <QAuthenticator>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <utility>

namespace siteshell::platform {
namespace {

QSet<QString> &popupOrigins()
{
    static QSet<QString> origins;
    return origins;
}

QString originOf(const QUrl &url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

/// "https://host:port" as a document's script reads its origin (`location.origin`); empty for an
/// address other than http or https. A blob's address is of the origin that made it.
QString originText(const QUrl &address)
{
    const QUrl url = address.scheme() == u"blob" ? QUrl(address.path()) : address;
    const QString scheme = url.scheme();
    if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        return {};
    }
    QUrl origin;
    origin.setScheme(scheme);
    origin.setHost(url.host());
    const int port = url.port();
    origin.setPort((scheme == u"http" && port == 80) || (scheme == u"https" && port == 443) ? -1 : port);
    return origin.toString(QUrl::FullyEncoded);
}

/// How long what a document reports stands for what follows it.
constexpr qint64 kReportSpanMs = UserActivation::kSpanMs;
/// A script's word that it opens a window comes just before the engine asks for the window.
constexpr qint64 kScriptOpensWindowMs = 1000;
/// At most this many reports of each kind are kept for a page.
constexpr qsizetype kMostReports = 64;

/// Records presses of keys and mouse buttons in a web view (the engine's render widget is a
/// child made once the page renders).
class UserInputWatcher final : public QObject {
public:
    UserInputWatcher(QWebEngineView *view, std::function<void()> onInput)
        : QObject(view), _view(view), _onInput(std::move(onInput))
    {
        view->installEventFilter(this);
        for (QObject *child : view->children()) {
            if (child->isWidgetType()) {
                child->installEventFilter(this);
            }
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (watched == _view) {
                if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType()) {
                    child->installEventFilter(this);
                }
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin: _onInput(); break;
        case QEvent::KeyPress:
            if (!isModifier(static_cast<QKeyEvent *>(event)->key())) {
                _onInput();
            }
            break;
        default: break;
        }
        return false;
    }

private:
    static bool isModifier(int key)
    {
        return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
    }

    QWebEngineView *_view;
    std::function<void()> _onInput;
};

bool isWebScheme(const QString &scheme)
{
    return scheme == u"http" || scheme == u"https";
}

/// Content that a page makes itself, which only the page that opened a window may put into it.
bool isPageMadeContent(const QUrl &url)
{
    return url.toString() == u"about:blank" || url.scheme() == u"data" || url.scheme() == u"blob";
}

/// The engine's question before a navigation leaves a page whose `beforeunload` handler objects.
bool isLeaveQuestion(const QString &message)
{
    return message ==
           QCoreApplication::translate(
               "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

} // namespace

InterceptingPage::InterceptingPage(QWebEngineProfile *profile, Decide decide, QObject *parent)
    : QWebEnginePage(profile, parent), _decide(std::move(decide))
{
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] { _hasLiveProcess = false; });
    connect(this, &QWebEnginePage::loadStarted, this, [this] {
        _hasLiveProcess = true;
        _loading = true;
        _dialogsShown = 0; // a new document starts with a clean slate, as in browsers
    });
    connect(this, &QWebEnginePage::urlChanged, this, [this] {
        // The address changes during a load when the new document commits; a change outside a
        // load is a move within the same document. (A new window shows its first address before
        // its load starts: its document counts as committed once it has loaded.)
        if (_loading) {
            onDocumentCommitted();
        }
        applyPopupPermission();
    });
    connect(
        this, &QWebEnginePage::authenticationRequired, this,
        [this](const QUrl &url, QAuthenticator *authenticator) { onAuthenticationRequired(url, authenticator, {}); });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this, &InterceptingPage::onAuthenticationRequired);
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        _loading = false;
        if (ok) {
            onDocumentCommitted();
            _signInAttempts.clear();
        }
        runAfterStartUp(this, [this] { setUpSpellCheckingOnce(QWebEnginePage::profile()); });
    });
    connect(this, &QWebEnginePage::selectClientCertificate, this, &InterceptingPage::onClientCertificateWanted);
    // Screen capture goes through our chooser, never the engine's own default (the first screen).
    _screenShare = new ScreenShare(this, [this] { return hasUserActivation(); });
    WebAuthQuestion::askForRequestsOf(this);
}

InterceptingPage::~InterceptingPage()
{
    // A screen capture request still open is answered now, while the engine's page is whole: as a
    // child, the screen share would go after it, and its answer would reach what is already gone.
    delete std::exchange(_screenShare, nullptr);
}

void InterceptingPage::triggerAction(WebAction action, bool checked)
{
    // The user reloads the page (the page's own reload does not come this way): it may ask for a
    // password again.
    if (action == Reload || action == ReloadAndBypassCache) {
        _signInStopped = false;
    }
    // The user's own command to save what is under the pointer: the download it starts is theirs.
    if (action == DownloadLinkToDisk || action == DownloadImageToDisk || action == DownloadMediaToDisk) {
        _downloadAskedByTheUserAt = UserActivation::now();
    }
    QWebEnginePage::triggerAction(action, checked);
}

void InterceptingPage::downloadForTheUser(const QUrl &url)
{
    _downloadAskedByTheUserAt = UserActivation::now();
    download(url);
}

void InterceptingPage::askToLeave()
{
    _leaving = true;
    triggerAction(RequestClose);
}

void InterceptingPage::endClosing()
{
    _leaving = false;
    _windowClosing = false;
}

bool InterceptingPage::hasUserActivation() const
{
    return _userActivation.isActive(UserActivation::now());
}

bool InterceptingPage::takeActivationForDownload(const QUrl &address)
{
    // The engine starts the download that the user asked for in our menu at once.
    constexpr qint64 kUserCommandMs = 2000;
    if (const std::optional<qint64> asked = std::exchange(_downloadAskedByTheUserAt, std::nullopt);
        asked && UserActivation::now() - *asked < kUserCommandMs) {
        return true;
    }
    if (_activationInherited) {
        return activationCountsFor(address) && _userActivation.takeForDownload(UserActivation::now());
    }
    return pressCountsForSource(sourceOf(address, std::nullopt)) &&
           _userActivation.takeForDownload(UserActivation::now());
}

bool InterceptingPage::pressCountsForSource(const std::optional<QString> &source) const
{
    return source && _userActivation.receivedByOrigin(*source);
}

QString InterceptingPage::topOrigin() const
{
    return originText(url());
}

std::optional<QString> InterceptingPage::sourceOf(const QUrl &address, std::optional<bool> isMainFrame)
{
    const qint64 now = UserActivation::now();
    dropOldReports(now);
    for (qsizetype i = 0; i < _follows.size(); ++i) {
        if (_follows.at(i).address == address) {
            return _follows.takeAt(i).origin;
        }
    }
    if (!isMainFrame) {
        for (qsizetype i = _recentNavigations.size() - 1; i >= 0; --i) {
            if (_recentNavigations.at(i).address == address) {
                isMainFrame = _recentNavigations.at(i).isMainFrame;
                break;
            }
        }
    }
    if (isMainFrame) {
        // The top document's own navigations are reported above. One that nobody reported was
        // started by another document (a frame, a window that keeps the page as its opener),
        // which uses no press of the top document's.
        return std::nullopt;
    }
    // A page that floods the records may have pushed out the one that named the source.
    if (_reportsOverflowedAt && now - *_reportsOverflowedAt <= kReportSpanMs) {
        return std::nullopt;
    }
    const QString own = originText(address);
    return own.isEmpty() ? std::nullopt : std::optional(own);
}

bool InterceptingPage::topDocumentFollowed(const QUrl &address)
{
    dropOldReports(UserActivation::now());
    return std::any_of(_follows.cbegin(), _follows.cend(), [&](const DocumentRequest &request) {
        return request.topDocument && request.address == address;
    });
}

void InterceptingPage::dropOldReports(qint64 now)
{
    const auto old = [now](qint64 at) { return now - at > kReportSpanMs || now < at; };
    _follows.removeIf([&](const DocumentRequest &request) { return old(request.at); });
    _windowRequests.removeIf([&](const DocumentRequest &request) { return old(request.at); });
    _recentNavigations.removeIf([&](const Navigation &navigation) { return old(navigation.at); });
}

bool InterceptingPage::takeActivationForPrint()
{
    return !_activationInherited && _userActivation.takeForPrint(UserActivation::now());
}

bool InterceptingPage::activationCountsFor(const QUrl &address) const
{
    return !_activationInherited || !_firstNavigation || *_firstNavigation == address;
}

void InterceptingPage::onDocumentCommitted()
{
    // The empty page that a new window starts with is no document of its own.
    if (showsADocumentOfItsOwn()) {
        _userActivation.end();
        _follows.clear();
        _windowRequests.clear();
    }
}

bool InterceptingPage::showsADocumentOfItsOwn() const
{
    return !url().isEmpty() && url().scheme() != u"about";
}

void InterceptingPage::watchUserInput(QWebEngineView *view)
{
    new UserInputWatcher(view, [page = QPointer(this)] {
        if (page) {
            page->_userActivation.press(UserActivation::now());
            page->_activationInherited = false;
        }
    });
}

void InterceptingPage::allowPopupsFrom(const QUrl &url)
{
    popupOrigins().insert(originOf(url));
}

QStringList InterceptingPage::popupsAllowedOrigins()
{
    return popupOrigins().values();
}

void InterceptingPage::forgetPopupsFrom(const QString &origin)
{
    if (!popupOrigins().remove(origin)) {
        return;
    }
    // The pages open now block that origin's pop-ups again, not only those loaded from now on.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *view = qobject_cast<QWebEngineView *>(widget)) {
            if (auto *page = qobject_cast<InterceptingPage *>(view->page())) {
                page->applyPopupPermission();
            }
        }
    }
}

void InterceptingPage::applyPopupPermission()
{
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, popupOrigins().contains(originOf(url())));
}

std::optional<PageDialogResult> InterceptingPage::showDialog(PageDialogRequest request)
{
    if (_dialogsSilenced || _windowClosing) {
        return std::nullopt;
    }
    QWebEngineView *view = QWebEngineView::forPage(this);
    // A page in a hidden window shows nothing (its window was closed, or is in the tray).
    if (!view || !view->window()->isVisible()) {
        return std::nullopt;
    }
    request.offerSilencing = ++_dialogsShown > 1;
    const QPointer<InterceptingPage> self(this);
    const PageDialogResult result = runPageDialog(view->window(), request);
    if (!self) {
        return result; // gone with its window meanwhile
    }
    _dialogsSilenced = _dialogsSilenced || result.silenceFurtherDialogs;
    if (result.windowClosing) {
        // The user wants the window closed: no further dialog of the page, and no question.
        _windowClosing = true;
        QMetaObject::invokeMethod(this, &InterceptingPage::closeForcedDuringDialog, Qt::QueuedConnection);
    }
    return result;
}

void InterceptingPage::javaScriptAlert(const QUrl &securityOrigin, const QString &message)
{
    showDialog({PageDialogKind::alert, securityOrigin, message});
}

bool InterceptingPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &message)
{
    // While the window is closing, the only question a page can ask is the one of its
    // `beforeunload` handler (the engine allows no other dialogs then).
    if (!std::exchange(_leaving, false)) {
        // A navigation away from a page with a `beforeunload` handler asks this too: a silenced
        // page, or one whose window is closing, is left without a question rather than kept.
        if ((_dialogsSilenced || _windowClosing) && isLeaveQuestion(message)) {
            return true;
        }
        const std::optional<PageDialogResult> result = showDialog({PageDialogKind::confirm, securityOrigin, message});
        return result && result->accepted;
    }
    QWebEngineView *view = QWebEngineView::forPage(this);
    const QPointer<InterceptingPage> self(this);
    _leaveQuestionOpen = true;
    const PageDialogResult result =
        runPageDialog(view ? view->window() : nullptr, {PageDialogKind::leave, securityOrigin});
    if (!self) {
        return true;
    }
    _leaveQuestionOpen = false;
    if (!result.accepted) {
        Q_EMIT leaveRefused();
    }
    return result.accepted;
}

bool InterceptingPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
                                        QString *result)
{
    const std::optional<PageDialogResult> answer =
        showDialog({PageDialogKind::prompt, securityOrigin, message, defaultValue});
    if (!answer || !answer->accepted) {
        return false;
    }
    *result = answer->text;
    return true;
}

void InterceptingPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                                const QString &)
{
    if (_screenShare->takeReport(message)) {
        return;
    }
    // Any script of any frame can write any line: only our own scripts know the run's secret.
    if (const QString &mark = documentReportMark(); message.startsWith(mark)) {
        onDocumentReport(QStringView(message).mid(mark.size()));
        return;
    }
    // Only our script in the top document knows the run's secret that follows the mark.
    const QString &badge = badgeReportMark();
    if (message.startsWith(badge)) {
        const QString value = message.mid(badge.size());
        bool isNumber = false;
        const int count = value.toInt(&isNumber);
        if (value == u"flag") {
            Q_EMIT appBadgeReported(BadgeCount{std::nullopt, true});
        } else if (isNumber && count >= 0) {
            Q_EMIT appBadgeReported(count == 0 ? BadgeCount{} : BadgeCount{count, false});
        }
    }
}

void InterceptingPage::onDocumentReport(QStringView report)
{
    const QList<QStringView> parts = report.split(u' ');
    if (parts.size() < 3 || (parts.at(1) != u"1" && parts.at(1) != u"0")) {
        return;
    }
    const QStringView what = parts.at(0);
    const bool topDocument = parts.at(1) == u"1";
    const QString origin = parts.at(2).toString();
    const qint64 now = UserActivation::now();
    dropOldReports(now);
    if (what == u"press" && parts.size() == 3) {
        // A press that the window's own watch saw a moment before: the document that got it.
        if (!_activationInherited) {
            _userActivation.receivedBy(origin, topDocument, now);
        }
        return;
    }
    const bool keepsOpener = what == u"open" && parts.size() == 5 && parts.at(3) == u"1";
    const QStringView addressText = what == u"open" && parts.size() == 5 ? parts.at(4)
                                    : parts.size() == 4                  ? parts.at(3)
                                                                         : QStringView();
    const QUrl address(addressText.toString(), QUrl::StrictMode);
    if (addressText.isEmpty() || !address.isValid()) {
        return;
    }
    const DocumentRequest request{topDocument, origin, address, keepsOpener, now};
    if (what == u"follow") {
        if (_follows.size() >= kMostReports) {
            _follows.removeFirst();
            _reportsOverflowedAt = now;
        }
        _follows.append(request);
    } else if (what == u"open") {
        if (_windowRequests.size() >= kMostReports) {
            _windowRequests.removeFirst();
        }
        _windowRequests.append(request);
    } else if (what == u"blocked") {
        _windowRequests.removeIf([&](const DocumentRequest &opened) {
            return opened.address == address && opened.origin == origin && opened.topDocument == topDocument;
        });
        // Only the site's own top document may ask the user for a window it could not open.
        if (topDocument && origin == topOrigin() && isSiteDocument(url()) && isWebScheme(address.scheme()) &&
            !address.host().isEmpty()) {
            Q_EMIT popupBlocked(address);
        }
    }
}

std::optional<InterceptingPage::DocumentRequest> InterceptingPage::takeWindowRequest(bool blockerOff)
{
    const qint64 now = UserActivation::now();
    const QString top = topOrigin();
    for (qsizetype i = _windowRequests.size() - 1; i >= 0; --i) {
        const DocumentRequest &request = _windowRequests.at(i);
        if (now - request.at > kScriptOpensWindowMs) {
            continue;
        }
        const bool fromTheTop = request.topDocument && !top.isEmpty() && request.origin == top;
        // Without the blocker a frame's window needs the frame's own press; with it, the engine
        // has checked that, and only the top document's word tells how the window was asked for.
        const bool counts = blockerOff ? fromTheTop || (_userActivation.isActive(now) &&
                                                        _userActivation.receivedByOrigin(request.origin))
                                       : fromTheTop;
        if (counts) {
            return _windowRequests.takeAt(i);
        }
    }
    return std::nullopt;
}

namespace {

QPointer<InterceptingPage> &programRules()
{
    static QPointer<InterceptingPage> page;
    return page;
}

} // namespace

bool InterceptingPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const bool allowed = [&] {
        if (!_decide || _approved.remove(url.toString())) {
            return true;
        }
        // An address that could go to another application uses up the press that let it: one
        // launch per press.
        const QString scheme = url.scheme();
        const bool mayLaunch = !isWebScheme(scheme) && !isPageMadeContent(url) && scheme != u"javascript";
        std::optional<NewWindowRequest> newWindow;
        if (isMainFrame && !_firstNavigation && !isPageMadeContent(url)) {
            _firstNavigation = url;
            newWindow = std::exchange(_openedAs, std::nullopt);
        }
        if (_recentNavigations.size() >= kMostReports) {
            _recentNavigations.removeFirst();
            _reportsOverflowedAt = UserActivation::now();
        }
        _recentNavigations.append({url, isMainFrame, UserActivation::now()});
        // Only what the top document itself asked for names it as the one who asks.
        const bool topDocumentAsked = isMainFrame && topDocumentFollowed(url);
        // A launch counts only the press of the document that asks for it, where that can be told.
        const bool activation =
            activationCountsFor(url) &&
            (mayLaunch ? (_activationInherited || pressCountsForSource(sourceOf(url, isMainFrame))) &&
                             _userActivation.takeForLaunch(UserActivation::now())
                       : hasUserActivation());
        NavigationAction action{addressOf(url), isMainFrame, kindOf(type), activation};
        // The page's own address names who asks, for a link the user followed in it. A redirect,
        // a frame's navigation of the page or a new window's navigation may come from anyone
        // (a frame's origin is not known here): they name nobody, so no "always" answer counts.
        if (isMainFrame && type == NavigationTypeLinkClicked && showsADocumentOfItsOwn() && topDocumentAsked) {
            action.initiatorOrigin = this->url();
        }
        if (QWebEngineView *view = QWebEngineView::forPage(this)) {
            action.window = view->window();
        }
        action.newWindow = newWindow;
        auto pending = std::make_shared<PendingDecision>();
        // Runs the decision up to its first suspension: a decision that needs no waiting is known now.
        startDetached(resolve(QPointer(this), _decide(std::move(action)), pending, url, isMainFrame));
        if (pending->allow) {
            return *pending->allow;
        }
        pending->callerWaiting = false;
        return false;
    }();
    if (isMainFrame) {
        Q_EMIT mainFrameNavigationAnswered(url, allowed);
        // A new window appears only for an address that stays in the program; for any other it
        // is never shown (the decision has handed the address to the operating system).
        if (QWidget *window = _pendingWindow) {
            _pendingWindow.clear();
            if (allowed) {
                ActiveImplementation<WebWindowFactory>::get().showOnceItHasAPage(window);
            } else {
                window->deleteLater();
            }
        }
    }
    return allowed;
}

QCoro::Task<NavigationActionPolicy> InterceptingPage::decideThroughRules(QPointer<InterceptingPage> page,
                                                                         QPointer<InterceptingPage> rules,
                                                                         NavigationAction action)
{
    // An empty page that the opener writes into stays in the new window, and so does content that
    // the opener made itself (a receipt as a data: or blob: PDF, shown by the engine), until the
    // window shows a document of its own.
    if (action.url && action.isForMainFrame && isPageMadeContent(action.url->url()) && page && page->_openerMayFill &&
        !page->showsADocumentOfItsOwn()) {
        co_return NavigationActionPolicy::allow;
    }
    if (rules && rules->_decide) {
        co_return co_await rules->_decide(std::move(action));
    }
    // No rules left (their page is gone): web addresses stay, nothing else is handed anywhere.
    const QString scheme = action.url ? action.url->scheme() : QString();
    co_return !action.url || isWebScheme(scheme) || (!action.isForMainFrame && scheme == u"about")
        ? NavigationActionPolicy::allow
        : NavigationActionPolicy::cancel;
}

InterceptingPage *InterceptingPage::forNewWindow(QWebEngineProfile *profile, QPointer<InterceptingPage> rules,
                                                 InterceptingPage *opener, bool inheritsPress)
{
    auto *page = new InterceptingPage(profile, {}, nullptr);
    page->_decide = [page = QPointer(page), rules](NavigationAction action) {
        return decideThroughRules(page, rules, std::move(action));
    };
    if (opener) {
        page->_openerMayFill = true;
        // The opener's press lets the new window's first document through, and no more.
        if (const std::optional<qint64> pressed = opener->_userActivation.pressedAt(UserActivation::now());
            pressed && inheritsPress) {
            page->_userActivation.press(*pressed);
            page->_activationInherited = true;
        }
    }
    return page;
}

void InterceptingPage::setProgramRules(InterceptingPage *page)
{
    programRules() = page;
}

InterceptingPage *InterceptingPage::withProgramRules(QObject *parent)
{
    QPointer<InterceptingPage> rules = programRules();
    InterceptingPage *page = forNewWindow(rules ? rules->profile() : persistentProfile(), rules, nullptr);
    page->setParent(parent);
    return page;
}

QWebEnginePage *InterceptingPage::createWindow(WebWindowType type)
{
    if (!ActiveImplementation<WebWindowFactory>::isInstalled() || !_decide) {
        return nullptr; // a program without separate windows, or a page without rules, opens none
    }
    // The engine's blocker is off only for a top document of a site the user allowed; it then checks
    // no press at all, so a window is made only for a document that said just now that it opens
    // one: that top document, or the document the user pressed in.
    const bool blockerOff = settings()->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows);
    dropOldReports(UserActivation::now());
    const std::optional<DocumentRequest> request = takeWindowRequest(blockerOff);
    if (blockerOff && !request) {
        qCInfo(lcWeb).noquote() << u"window refused: no press in the frame that asked, " + originOf(url());
        return nullptr;
    }
    const bool ownPress = !blockerOff || _userActivation.receivedByOrigin(request->origin);
    InterceptingPage *page = forNewWindow(profile(), QPointer(this), this, ownPress);
    // A script's window that keeps its opener (a sign-in window that answers it) as the site's own
    // top document says.
    const bool openedByScript = request && request->keepsOpener && isSiteDocument(url());
    page->_openedAs = NewWindowRequest{kindOf(type), openedByScript};
    QWidget *window = page->adoptIntoHiddenWindow();
    // A window that is never navigated is never shown; it goes with its opener too.
    connect(this, &QObject::destroyed, window, [window = QPointer<QWidget>(window)] {
        if (window && !window->isVisible()) {
            window->deleteLater();
        }
    });
    return page;
}

QWidget *InterceptingPage::adoptIntoHiddenWindow()
{
    QWidget *window = ActiveImplementation<WebWindowFactory>::get().adoptHidden(this);
    _pendingWindow = window;
    // A window that is never navigated is never shown, and goes after a while.
    constexpr int kUnusedWindowMs = 20'000;
    QTimer::singleShot(kUnusedWindowMs, window, [window = QPointer<QWidget>(window)] {
        if (window && !window->isVisible()) {
            window->deleteLater();
        }
    });
    return window;
}

void InterceptingPage::openWindowForTheUser(const QUrl &url)
{
    if (!ActiveImplementation<WebWindowFactory>::isInstalled() || !_decide) {
        return;
    }
    InterceptingPage *page = forNewWindow(profile(), QPointer(this), nullptr);
    // The user's click on "Allow" is the action that opens it, and counts for nothing else. It
    // is the window that the page's script asked for.
    page->_userActivation.press(UserActivation::now());
    page->_activationInherited = true;
    page->_openedAs = NewWindowRequest{NewWindowRequest::Kind::popup, true};
    page->adoptIntoHiddenWindow();
    page->load(url);
}

QCoro::Task<> InterceptingPage::resolve(QPointer<InterceptingPage> page, QCoro::Task<NavigationActionPolicy> decision,
                                        std::shared_ptr<PendingDecision> pending, QUrl url, bool isMainFrame)
{
    const NavigationActionPolicy policy = co_await std::move(decision);
    const bool allow = policy == NavigationActionPolicy::allow;
    if (pending->callerWaiting) {
        pending->allow = allow;
        co_return;
    }
    // Held back and now allowed: issue it again. A sub-frame navigation cannot be re-issued from
    // here, so it stays cancelled.
    if (allow && page && isMainFrame) {
        page->_approved.insert(url.toString());
        page->load(url);
    }
}

} // namespace siteshell::platform
