#include "features/webview/presentation/page_requests_controller.h"

#include "features/webview/domain/link_routing.h"
#include "features/webview/domain/new_window_routing.h"
#include "features/webview/domain/page_requests.h"
#include "features/webview/domain/site_origins.h"
#include "platform/async/detached.h"
#include "platform/console.h"
#include "platform/logging.h"
#include "platform/plugins/active_implementation.h"
#include "platform/preferences/shared_preferences.h"
#include "platform/type_name.h"
#include "platform/ui/host_text.h"
#include "platform/ui/question_bar.h"
#include "platform/url_launcher/url_launcher.h"

namespace siteshell {

PageRequestsController::PageRequestsController(std::shared_ptr<IPermissionsService> permissionsService, QWidget *screen)
    : QObject(screen), _screen(screen), _permissionsService(std::move(permissionsService))
{}

void PageRequestsController::setSiteRules(QList<AppPermission> allowedPermissions, QSet<QString> siteOrigins)
{
    _allowedPermissions = std::move(allowedPermissions);
    _siteOrigins = std::move(siteOrigins);
}

bool PageRequestsController::isSitePage(const QUrl &url) const
{
    return isSiteOrigin(url, _siteOrigins);
}

void PageRequestsController::onAppBadge(const platform::BadgeCount &badge, const QUrl &pageUrl)
{
    // The count is the site's: other origins' pages cannot set it.
    if (isSitePage(pageUrl)) {
        _pageBadge = badge;
        updateAppBadge();
    }
}

void PageRequestsController::onTitleShown(const std::optional<QString> &title, const QUrl &pageUrl)
{
    _titleCount = title && isSitePage(pageUrl) ? platform::countInTitle(*title) : std::nullopt;
    updateAppBadge();
}

void PageRequestsController::updateAppBadge()
{
    const platform::BadgeCount badge = _pageBadge ? *_pageBadge : platform::BadgeCount{_titleCount, false};
    // Nothing is sent while nothing changes (at start, no count means no desktop call at all).
    if (badge != _shownBadge) {
        _shownBadge = badge;
        platform::showAppBadge(badge);
    }
}

QCoro::Task<platform::PermissionResponseAction> PageRequestsController::onWebViewPermissionRequest(
    platform::PermissionRequest request)
{
    // The screen is asked for only after the user chose what to share in our chooser, which only
    // the site's own origins get; another origin is refused without a question, whatever the
    // configuration says.
    if (request.resources.contains(platform::PermissionResourceType::screenCapture)) {
        if (isSiteOrigin(request.origin, _siteOrigins)) {
            co_return platform::PermissionResponseAction::grant;
        }
        qCInfo(platform::lcWeb).noquote() << u"screen capture refused: " + platform::addressText(request.origin);
        co_return platform::PermissionResponseAction::deny;
    }
    bool granted = false;
    if (isSiteOrigin(request.origin, _siteOrigins)) {
        const std::shared_ptr<IPermissionsService> broker = _permissionsService;
        granted = co_await broker->requestWebViewPermissions(_allowedPermissions, std::move(request));
    } else {
        granted = co_await askForAnotherHost(request.origin, request.feature);
    }
    co_return granted ? platform::PermissionResponseAction::grant : platform::PermissionResponseAction::deny;
}

QCoro::Task<platform::GeolocationPermissionShowPromptResponse> PageRequestsController::
    onGeolocationPermissionsShowPrompt(QUrl origin)
{
    bool allow = false;
    if (isSiteOrigin(origin, _siteOrigins)) {
        const std::shared_ptr<IPermissionsService> broker = _permissionsService;
        allow = co_await broker->requestGeolocation(_allowedPermissions);
    } else {
        allow = co_await askForAnotherHost(origin, QStringLiteral("geolocation"));
    }
    co_return platform::GeolocationPermissionShowPromptResponse{origin, allow, /*retain=*/true};
}

QCoro::Task<bool> PageRequestsController::askForAnotherHost(QUrl origin, QString feature)
{
    const QPointer<PageRequestsController> self(this);
    const std::shared_ptr<platform::SharedPreferences> preferences =
        co_await platform::SharedPreferences::getInstance();
    const QString key = permissionPreferenceKey(origin, feature);
    std::optional<bool> allowed = preferences->getBool(key);
    if (!allowed) {
        if (!self) {
            co_return false;
        }
        // One question for an origin and feature, however often the page asks meanwhile.
        QPointer<platform::QuestionBar> question = platform::QuestionBar::waiting(_screen, key);
        const bool askedHere = !question;
        if (askedHere) {
            // Built before the co_await: GCC 12 mis-handles braced temporaries inside it.
            const QList<platform::QuestionBar::Button> buttons{
                {QStringLiteral("permissionAllow"), QStringLiteral("Allow")},
                {QStringLiteral("permissionBlock"), QStringLiteral("Block")}};
            question = platform::QuestionBar::show(_screen, permissionQuestion(origin, feature), buttons);
            question->setHosts({platform::hostText(origin)});
            question->setKey(key);
        }
        const platform::QuestionBar::Answer answer = co_await platform::QuestionBar::answerOf(question);
        if (answer.button.isEmpty()) {
            co_return false; // no answer (the window went): refused, and nothing remembered
        }
        allowed = answer.button == u"permissionAllow";
        if (!askedHere) {
            // The request that asked stores the answer.
            if (!*allowed) {
                co_return false;
            }
            co_return co_await grantedByTheSystem(feature);
        }
        try {
            co_await preferences->setBool(key, *allowed);
        } catch (const platform::PreferenceWriteError &error) {
            // The answer holds for now; it is asked again at the next run.
            platform::reportUnhandledError(std::make_exception_ptr(error));
        }
    }
    if (!*allowed) {
        co_return false;
    }
    co_return co_await grantedByTheSystem(feature);
}

QCoro::Task<bool> PageRequestsController::grantedByTheSystem(QString feature)
{
    for (const platform::RuntimePermission permission : runtimePermissionsFor(feature)) {
        if (co_await platform::RuntimePermissions::active().request(permission) !=
            platform::PermissionStatus::granted) {
            co_return false;
        }
    }
    co_return true;
}

QCoro::Task<platform::NavigationActionPolicy> PageRequestsController::shouldOverrideUrlLoading(
    platform::NavigationAction action)
{
    using platform::NavigationActionPolicy;
    const LinkRoute route = routeNavigation(action);
    switch (route.kind) {
    case LinkRoute::Kind::allow:
        // A link the user followed into a new window, to another site: the user's browser shows it.
        if (action.newWindow && action.url &&
            routeNewWindow(*action.newWindow, isSiteOrigin(action.url->url(), _siteOrigins),
                           action.hasUserActivation) == NewWindowRoute::openInBrowser) {
            co_return co_await openInBrowser(action.url->url());
        }
        co_return NavigationActionPolicy::allow;
    case LinkRoute::Kind::block:
        qCInfo(platform::lcWeb).noquote() << route.blockedLine;
        co_return NavigationActionPolicy::cancel;
    case LinkRoute::Kind::confirmThenLaunch:
        if (!co_await confirmExternalApplication(action.url->url(), action.initiatorOrigin, action.window)) {
            co_return NavigationActionPolicy::cancel;
        }
        break;
    case LinkRoute::Kind::launchExternally: break;
    }
    // The address as the page gave it: never turned into text and parsed again.
    co_return co_await launchExternally(action.url->url());
}

QCoro::Task<bool> PageRequestsController::confirmExternalApplication(QUrl uri, std::optional<QUrl> asking,
                                                                     QPointer<QWidget> window)
{
    const QPointer<PageRequestsController> self(this);
    const std::shared_ptr<platform::SharedPreferences> preferences =
        co_await platform::SharedPreferences::getInstance();
    // "Always" is remembered for the exact origin of the page that asked; a frame's origin is not
    // known, so a frame is asked every time.
    const QString key =
        asking && !originKey(*asking).isEmpty() ? externalApplicationPreferenceKey(*asking, uri.scheme()) : QString();
    if (!key.isEmpty() && preferences->getBool(key).value_or(false)) {
        co_return true;
    }
    if (!self) {
        co_return false;
    }
    // Asked in the window whose page wants it (a pop-up's own), else in the screen's.
    QWidget *anchor = window ? window.data() : _screen;
    const QString questionKey = u"externalApplication\n" + (key.isEmpty() ? uri.scheme() : key);
    QPointer<platform::QuestionBar> question = platform::QuestionBar::waiting(anchor, questionKey);
    if (question) {
        // The page asks again while the question is open: the one question stands for both, and
        // only the first request goes on.
        co_await platform::QuestionBar::answerOf(question);
        co_return false;
    }
    const QList<platform::QuestionBar::Button> buttons{
        {QStringLiteral("externalApplicationOpen"), QStringLiteral("Open")},
        {QStringLiteral("externalApplicationCancel"), QStringLiteral("Cancel")}};
    question = platform::QuestionBar::show(anchor, externalApplicationQuestion(uri.scheme()), buttons,
                                           key.isEmpty() ? QString() : QStringLiteral("Always for this site"));
    question->setKey(questionKey);
    const platform::QuestionBar::Answer answer = co_await platform::QuestionBar::answerOf(question);
    if (answer.button != u"externalApplicationOpen") {
        co_return false;
    }
    if (answer.checked && !key.isEmpty()) {
        try {
            co_await preferences->setBool(key, true);
        } catch (const platform::PreferenceWriteError &error) {
            platform::reportUnhandledError(std::make_exception_ptr(error));
        }
    }
    co_return true;
}

QCoro::Task<platform::NavigationActionPolicy> PageRequestsController::openInBrowser(QUrl url)
{
    qCInfo(platform::lcWeb).noquote() << u"opened in browser: " + platform::addressText(url);
    try {
        co_await platform::ActiveImplementation<platform::UrlLauncher>::get().launchUrl(
            url, platform::LaunchMode::externalApplication);
    } catch (const std::exception &) {
        platform::reportUnhandledError(std::current_exception());
    }
    co_return platform::NavigationActionPolicy::cancel;
}

QCoro::Task<platform::NavigationActionPolicy> PageRequestsController::launchExternally(QUrl uri)
{
    using platform::NavigationActionPolicy;
    const QString text = platform::addressText(uri);
    platform::printLine(u"uri: " + text);
    try {
        co_await platform::ActiveImplementation<platform::UrlLauncher>::get().launchUrl(
            uri, platform::LaunchMode::externalApplication);
        platform::printLine(u"launchUrl: " + text);
    } catch (const std::exception &error) {
        // No stack trace exists for a C++ exception; its type stands in for it.
        platform::printLine(u"error: " + QString::fromUtf8(error.what()) + u", " +
                            QString::fromStdString(platform::readableTypeName(typeid(error))));
        co_return NavigationActionPolicy::allow;
    }
    co_return NavigationActionPolicy::cancel;
}

} // namespace siteshell
