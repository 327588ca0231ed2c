#pragma once
// The navigation decision before each navigation of a page: answered at once when it is known at
// once, otherwise held back and issued again once it is allowed.

#include "platform/web_view/web_view.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>
#include <memory>
#include <optional>

namespace siteshell::platform {

class InterceptingPage;
class PageActivation;

/// Whether `scheme` is one of the web's (http, https).
bool isWebScheme(const QString &scheme);
/// Content that a page makes itself, which only the page that opened a window may put into it.
bool isPageMadeContent(const QUrl &url);

/// Asks the URL-loading decision before each navigation of one page. The engine asks
/// synchronously; the decision may take longer.
class NavigationGate {
public:
    using Decide = std::function<QCoro::Task<NavigationActionPolicy>(NavigationAction action)>;

    NavigationGate(InterceptingPage &page, PageActivation &activation, Decide decide);

    /// Whether the page has a decision to ask (a page without one lets everything through).
    bool hasRules() const { return static_cast<bool>(_decide); }
    void setRules(Decide decide) { _decide = std::move(decide); }
    /// Asks the page's decision about `action`.
    QCoro::Task<NavigationActionPolicy> decide(NavigationAction action) const { return _decide(std::move(action)); }
    /// How the page that opened this page's window asked for it, told to the first navigation.
    void setOpenedAs(NewWindowRequest request) { _openedAs = request; }

    /// The engine's question before a navigation: the answer when the decision is known at once;
    /// otherwise false, and a navigation of the top document is issued again once it is allowed.
    bool answer(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame);

private:
    struct PendingDecision {
        bool callerWaiting = true;
        std::optional<bool> allow;
    };
    /// The navigation as the decision sees it: who asks, with what press, in which window.
    NavigationAction describe(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame);
    /// Awaits the decision; a navigation held back and then allowed is issued again while `page`
    /// (which holds this gate) is there.
    QCoro::Task<> resolve(QPointer<QWebEnginePage> page, QCoro::Task<NavigationActionPolicy> decision,
                          std::shared_ptr<PendingDecision> pending, QUrl url, bool isMainFrame);

    InterceptingPage &_page;
    PageActivation &_activation;
    Decide _decide;
    /// How the page that opened this page's window asked for it, until its first navigation.
    std::optional<NewWindowRequest> _openedAs;
    /// Navigations allowed after they were held back, let through when the engine asks again.
    QSet<QString> _approved;
};

} // namespace siteshell::platform
