// The program's page: the navigation decision, the page's dialogs, sign-in, new windows, and
// what the page reports in its console.

#include "platform/web_view/intercepting_page.h"

#include "platform/async/detached.h"
#include "platform/plugins/active_implementation.h"
#include "platform/web_view/engine_terms.h"
#include "platform/web_view/spell_check.h"
#include "platform/web_view/web_profile.h"
#include "platform/web_view/web_window_factory.h"

#include <QAuthenticator>
#include <QKeyEvent>
#include <QTimer>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace siteshell::platform {
namespace {

/// How long a key or mouse press counts as the user's action (the engine's own span for it).
constexpr qint64 kUserActivationMs = 5000;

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
        case QEvent::TouchBegin:
            _onInput();
            break;
        case QEvent::KeyPress:
            if (!isModifier(static_cast<QKeyEvent *>(event)->key())) {
                _onInput();
            }
            break;
        default:
            break;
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

} // namespace

InterceptingPage::InterceptingPage(QWebEngineProfile *profile, Decide decide, QObject *parent)
    : QWebEnginePage(profile, parent), _decide(std::move(decide))
{
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] { _hasLiveProcess = false; });
    connect(this, &QWebEnginePage::loadStarted, this, [this] {
        _hasLiveProcess = true;
        _dialogsShown = 0; // a new document starts with a clean slate, as in browsers
    });
    connect(this, &QWebEnginePage::urlChanged, this, &InterceptingPage::applyPopupPermission);
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *authenticator) { onAuthenticationRequired(url, authenticator, {}); });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this, &InterceptingPage::onAuthenticationRequired);
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok) {
            _signInAttempts.clear();
        }
        // The dictionaries are read once the first page is there, not on the way to it.
        static bool spellCheckingSetUp = false;
        if (!std::exchange(spellCheckingSetUp, true)) {
            setUpSpellChecking(QWebEnginePage::profile());
        }
    });
    connect(this, &QWebEnginePage::selectClientCertificate, this, &InterceptingPage::onClientCertificateWanted);
}

void InterceptingPage::onClientCertificateWanted(QWebEngineClientCertificateSelection selection)
{
    // The user's choice holds for the host for the rest of the run (in memory only).
    static QHash<QString, std::optional<QSslCertificate>> chosen;
    const QString host = selection.host().host();
    const QList<QSslCertificate> offered = selection.certificates();
    if (const auto known = chosen.constFind(host); known != chosen.cend()) {
        if (*known && offered.contains(**known)) {
            selection.select(**known);
        } else {
            selection.selectNone();
        }
        return;
    }
    QWebEngineView *view = QWebEngineView::forPage(this);
    if (offered.isEmpty() || !view) {
        selection.selectNone();
        return;
    }
    chooseClientCertificate(view->window(), host, offered, [selection, offered, host](std::optional<int> index) mutable {
        if (index) {
            chosen.insert(host, offered.at(*index));
            selection.select(offered.at(*index));
        } else {
            chosen.insert(host, std::nullopt);
            selection.selectNone();
        }
    });
}

void InterceptingPage::onAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost)
{
    constexpr int kMostAttemptsInARow = 3;
    const bool proxy = !proxyHost.isEmpty();
    const QString host = proxy ? proxyHost : url.host();
    const QString key = (proxy ? u"proxy " : u"") + host + u'\n' + authenticator->realm();
    SignInAttempts &attempts = _signInAttempts[key];
    QWebEngineView *view = QWebEngineView::forPage(this);
    std::optional<Credentials> credentials;
    // The engine keeps what is given for the run only, in memory.
    if (attempts.count < kMostAttemptsInARow && view && view->window()->isVisible()) {
        const QString previousUser = attempts.count > 0 ? attempts.lastUser : QString();
        ++attempts.count;
        const QPointer<InterceptingPage> self(this);
        credentials = runSignInDialog(view->window(), {host, authenticator->realm(), proxy, previousUser});
        if (!self) {
            return; // gone with its window meanwhile
        }
        if (credentials) {
            _signInAttempts[key].lastUser = credentials->user;
        }
    }
    if (!credentials) {
        // No answer: the server's own refusal is shown.
        *authenticator = QAuthenticator();
        return;
    }
    authenticator->setUser(credentials->user);
    authenticator->setPassword(credentials->password);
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
    if (_lastUserInput.isValid() && _lastUserInput.elapsed() < kUserActivationMs) {
        return true;
    }
    return _opener && _opener->hasUserActivation();
}

void InterceptingPage::watchUserInput(QWebEngineView *view)
{
    new UserInputWatcher(view, [page = QPointer(this)] {
        if (page) {
            page->_lastUserInput.start();
        }
    });
}

void InterceptingPage::allowPopupsFrom(const QUrl &url)
{
    popupOrigins().insert(originOf(url));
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
        const std::optional<PageDialogResult> result = showDialog({PageDialogKind::confirm, securityOrigin, message});
        return result && result->accepted;
    }
    QWebEngineView *view = QWebEngineView::forPage(this);
    const QPointer<InterceptingPage> self(this);
    _leaveQuestionOpen = true;
    const PageDialogResult result = runPageDialog(view ? view->window() : nullptr, {PageDialogKind::leave, securityOrigin});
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
    const QStringView mark(kPopupBlockedMark);
    if (message.startsWith(mark)) {
        const QUrl blocked(message.mid(mark.size()), QUrl::StrictMode);
        if (blocked.isValid()) {
            Q_EMIT popupBlocked(blocked);
        }
        return;
    }
    const QStringView badge(kBadgeMark);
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

bool InterceptingPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const bool allowed = [&] {
        if (!_decide || _approved.remove(url.toString())) {
            return true;
        }
        NavigationAction action{addressOf(url), isMainFrame, kindOf(type), hasUserActivation()};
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

QCoro::Task<NavigationActionPolicy> InterceptingPage::decideThroughOpener(QPointer<InterceptingPage> opener,
                                                                        NavigationAction action)
{
    // An empty page that the opener writes into stays in the new window, and so does content
    // that the opener made itself (a receipt as a data: or blob: PDF, shown by the engine).
    if (action.url && (action.url->toString() == u"about:blank" || action.url->scheme() == u"data" ||
                       action.url->scheme() == u"blob")) {
        co_return NavigationActionPolicy::allow;
    }
    if (opener && opener->_decide) {
        co_return co_await opener->_decide(std::move(action));
    }
    // The opener is gone: web addresses stay, nothing else is handed anywhere.
    const QString scheme = action.url ? action.url->scheme() : QString();
    co_return !action.url || scheme == u"http" || scheme == u"https" ? NavigationActionPolicy::allow
                                                                     : NavigationActionPolicy::cancel;
}

QWebEnginePage *InterceptingPage::createWindow(WebWindowType)
{
    if (!ActiveImplementation<WebWindowFactory>::isInstalled()) {
        return nullptr; // a program without separate windows opens none
    }
    Decide decide;
    if (_decide) {
        decide = [opener = QPointer(this)](NavigationAction action) { return decideThroughOpener(opener, std::move(action)); };
    }
    auto *page = new InterceptingPage(profile(), std::move(decide), nullptr);
    page->_opener = this;
    QWidget *window = ActiveImplementation<WebWindowFactory>::get().adoptHidden(page);
    page->_pendingWindow = window;
    // A window that is never navigated is never shown; it goes with its opener or after a while.
    const auto dropIfUnused = [window = QPointer<QWidget>(window)] {
        if (window && !window->isVisible()) {
            window->deleteLater();
        }
    };
    connect(this, &QObject::destroyed, window, dropIfUnused);
    constexpr int kUnusedWindowMs = 20'000;
    QTimer::singleShot(kUnusedWindowMs, window, dropIfUnused);
    return page;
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
