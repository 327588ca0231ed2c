#include "platform/web_view/navigation_gate.h"

#include "platform/async/detached.h"
#include "platform/web_view/engine_terms.h"
#include "platform/web_view/intercepting_page.h"
#include "platform/web_view/page_activation.h"

#include <QWebEngineView>

#include <utility>

namespace siteshell::platform {

bool isWebScheme(const QString &scheme)
{
    return scheme == u"http" || scheme == u"https";
}

bool isPageMadeContent(const QUrl &url)
{
    return url.toString() == u"about:blank" || url.scheme() == u"data" || url.scheme() == u"blob";
}

NavigationGate::NavigationGate(InterceptingPage &page, PageActivation &activation, Decide decide)
    : _page(page), _activation(activation), _decide(std::move(decide))
{}

bool NavigationGate::answer(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame)
{
    if (!_decide || _approved.remove(url.toString())) {
        return true;
    }
    auto pending = std::make_shared<PendingDecision>();
    // Runs the decision up to its first suspension: a decision that needs no waiting is known now.
    startDetached(resolve(QPointer<QWebEnginePage>(&_page), _decide(describe(url, type, isMainFrame)), pending, url,
                          isMainFrame));
    if (pending->allow) {
        return *pending->allow;
    }
    pending->callerWaiting = false;
    return false;
}

NavigationAction NavigationGate::describe(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame)
{
    // An address that could go to another application uses up the press that let it: one
    // launch per press.
    const QString scheme = url.scheme();
    const bool mayLaunch = !isWebScheme(scheme) && !isPageMadeContent(url) && scheme != u"javascript";
    std::optional<NewWindowRequest> newWindow;
    if (_activation.noteNavigation(url, isMainFrame)) {
        newWindow = std::exchange(_openedAs, std::nullopt);
    }
    // Only what the top document itself asked for names it as the one who asks.
    const bool topDocumentAsked = isMainFrame && _activation.topDocumentFollowed(url);
    const bool activation = _activation.takeForNavigation(url, isMainFrame, mayLaunch);
    NavigationAction action{addressOf(url), isMainFrame, kindOf(type), activation};
    // The page's own address names who asks, for a link the user followed in it. A redirect,
    // a frame's navigation of the page or a new window's navigation may come from anyone
    // (a frame's origin is not known here): they name nobody, so no "always" answer counts.
    if (isMainFrame && type == QWebEnginePage::NavigationTypeLinkClicked && _page.showsADocumentOfItsOwn() &&
        topDocumentAsked) {
        action.initiatorOrigin = _page.url();
    }
    if (QWebEngineView *view = QWebEngineView::forPage(&_page)) {
        action.window = view->window();
    }
    action.newWindow = newWindow;
    return action;
}

QCoro::Task<> NavigationGate::resolve(QPointer<QWebEnginePage> page, QCoro::Task<NavigationActionPolicy> decision,
                                      std::shared_ptr<PendingDecision> pending, QUrl url, bool isMainFrame)
{
    const NavigationActionPolicy policy = co_await std::move(decision);
    const bool allow = policy == NavigationActionPolicy::allow;
    if (pending->callerWaiting) {
        pending->allow = allow;
        co_return;
    }
    // Held back and now allowed: issue it again (the gate is the page's, so it is there while the
    // page is). A sub-frame navigation cannot be re-issued from here, so it stays cancelled.
    if (allow && page && isMainFrame) {
        _approved.insert(url.toString());
        page->load(url);
    }
}

} // namespace siteshell::platform
