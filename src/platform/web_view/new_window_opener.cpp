#include "platform/web_view/new_window_opener.h"

#include "platform/logging.h"
#include "platform/plugins/active_implementation.h"
#include "platform/web_view/engine_terms.h"
#include "platform/web_view/intercepting_page.h"
#include "platform/web_view/navigation_gate.h"
#include "platform/web_view/page_reports.h"
#include "platform/web_view/web_profile.h"
#include "platform/web_view/web_window_factory.h"

#include <QApplication>
#include <QSet>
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

QPointer<InterceptingPage> &programRules()
{
    static QPointer<InterceptingPage> page;
    return page;
}

QString originOf(const QUrl &url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

} // namespace

NewWindowOpener::NewWindowOpener(InterceptingPage &page) : _page(page) {}

void NewWindowOpener::onMainFrameNavigationAnswered(bool allowed)
{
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

QCoro::Task<NavigationActionPolicy> NewWindowOpener::decideThroughRules(QPointer<InterceptingPage> page,
                                                                        QPointer<InterceptingPage> rules,
                                                                        NavigationAction action)
{
    // An empty page that the opener writes into stays in the new window, and so does content that
    // the opener made itself (a receipt as a data: or blob: PDF, shown by the engine), until the
    // window shows a document of its own.
    if (action.url && action.isForMainFrame && isPageMadeContent(action.url->url()) && page &&
        page->_newWindowOpener._openerMayFill && !page->showsADocumentOfItsOwn()) {
        co_return NavigationActionPolicy::allow;
    }
    if (rules && rules->_navigationGate.hasRules()) {
        co_return co_await rules->_navigationGate.decide(std::move(action));
    }
    // No rules left (their page is gone): web addresses stay, nothing else is handed anywhere.
    const QString scheme = action.url ? action.url->scheme() : QString();
    co_return !action.url || isWebScheme(scheme) || (!action.isForMainFrame && scheme == u"about")
        ? NavigationActionPolicy::allow
        : NavigationActionPolicy::cancel;
}

InterceptingPage *NewWindowOpener::forNewWindow(QWebEngineProfile *profile, QPointer<InterceptingPage> rules,
                                                InterceptingPage *opener, bool inheritsPress)
{
    auto *page = new InterceptingPage(profile, {}, nullptr);
    page->_navigationGate.setRules([page = QPointer(page), rules](NavigationAction action) {
        return decideThroughRules(page, rules, std::move(action));
    });
    if (opener) {
        page->_newWindowOpener._openerMayFill = true;
        // The opener's press lets the new window's first document through, and no more.
        if (const std::optional<qint64> pressed = opener->_activation.pressedAt(); pressed && inheritsPress) {
            page->_activation.inheritPress(*pressed);
        }
    }
    return page;
}

void NewWindowOpener::setProgramRules(InterceptingPage *page)
{
    programRules() = page;
}

InterceptingPage *NewWindowOpener::withProgramRules(QObject *parent)
{
    QPointer<InterceptingPage> rules = programRules();
    InterceptingPage *page = forNewWindow(rules ? rules->profile() : persistentProfile(), rules, nullptr);
    page->setParent(parent);
    return page;
}

QWebEnginePage *NewWindowOpener::createWindow(QWebEnginePage::WebWindowType type)
{
    if (!ActiveImplementation<WebWindowFactory>::isInstalled() || !_page._navigationGate.hasRules()) {
        return nullptr; // a program without separate windows, or a page without rules, opens none
    }
    // The engine's blocker is off only for a top document of a site the user allowed; it then checks
    // no press at all, so a window is made only for a document that said just now that it opens
    // one: that top document, or the document the user pressed in.
    const bool blockerOff = _page.settings()->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows);
    const std::optional<PageActivation::DocumentRequest> request =
        _page._activation.takeWindowRequest(blockerOff, _page.url());
    if (blockerOff && !request) {
        qCInfo(lcWeb).noquote() << u"window refused: no press in the frame that asked, " + originOf(_page.url());
        return nullptr;
    }
    const bool ownPress = !blockerOff || _page._activation.pressReceivedBy(request->origin);
    InterceptingPage *page = forNewWindow(_page.profile(), QPointer(&_page), &_page, ownPress);
    // A script's window that keeps its opener (a sign-in window that answers it) as the site's own
    // top document says.
    const bool openedByScript = request && request->keepsOpener && isSiteDocument(_page.url());
    page->_navigationGate.setOpenedAs(NewWindowRequest{kindOf(type), openedByScript});
    QWidget *window = page->_newWindowOpener.adoptIntoHiddenWindow();
    // A window that is never navigated is never shown; it goes with its opener too.
    QObject::connect(&_page, &QObject::destroyed, window, [window = QPointer<QWidget>(window)] {
        if (window && !window->isVisible()) {
            window->deleteLater();
        }
    });
    return page;
}

QWidget *NewWindowOpener::adoptIntoHiddenWindow()
{
    QWidget *window = ActiveImplementation<WebWindowFactory>::get().adoptHidden(&_page);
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

void NewWindowOpener::openWindowForTheUser(const QUrl &url)
{
    if (!ActiveImplementation<WebWindowFactory>::isInstalled() || !_page._navigationGate.hasRules()) {
        return;
    }
    InterceptingPage *page = forNewWindow(_page.profile(), QPointer(&_page), nullptr);
    // The user's click on "Allow" is the action that opens it, and counts for nothing else. It
    // is the window that the page's script asked for.
    page->_activation.inheritPress(UserActivation::now());
    page->_navigationGate.setOpenedAs(NewWindowRequest{NewWindowRequest::Kind::popup, true});
    page->_newWindowOpener.adoptIntoHiddenWindow();
    page->load(url);
}

void NewWindowOpener::allowPopupsFrom(const QUrl &url)
{
    popupOrigins().insert(originOf(url));
}

QStringList NewWindowOpener::popupsAllowedOrigins()
{
    return popupOrigins().values();
}

void NewWindowOpener::forgetPopupsFrom(const QString &origin)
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

void NewWindowOpener::applyPopupPermission()
{
    _page.settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows,
                                   popupOrigins().contains(originOf(_page.url())));
}

} // namespace siteshell::platform
