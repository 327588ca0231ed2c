// The profile's records of each origin, and their removal.

#include "platform/web_view/site_data.h"

#include "platform/async/after_start_up.h"
#include "platform/web_view/engine_terms.h"
#include "platform/web_view/web_profile.h"
#include "platform/web_view/web_view.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QNetworkCookie>
#include <QPointer>
#include <QScopeGuard>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEnginePermission>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace siteshell::platform {
namespace {

/// The profile's cookies as the engine last reported them.
class CookieList final : public QObject {
public:
    explicit CookieList(QWebEngineCookieStore *store) : QObject(store)
    {
        setObjectName(kName);
        connect(store, &QWebEngineCookieStore::cookieAdded, this, [this](const QNetworkCookie &cookie) {
            forget(cookie);
            _cookies.append(cookie);
        });
        connect(store, &QWebEngineCookieStore::cookieRemoved, this, &CookieList::forget);
    }

    static constexpr QLatin1StringView kName{"siteshellCookieList"};

    /// The list that follows `store`, if any.
    static CookieList *of(QWebEngineCookieStore *store)
    {
        return static_cast<CookieList *>(store->findChild<QObject *>(kName, Qt::FindDirectChildrenOnly));
    }

    const QList<QNetworkCookie> &cookies() const { return _cookies; }

private:
    void forget(const QNetworkCookie &cookie)
    {
        _cookies.removeIf([&cookie](const QNetworkCookie &known) { return known.hasSameIdentifier(cookie); });
    }

    QList<QNetworkCookie> _cookies;
};

/// Whether the cookie of `domain` ("host", or ".domain" for the domain and the hosts below it)
/// concerns `host`: its pages get it, or it belongs to a host below it.
/// A page of no window, in the program's profile, that shows a document of our own under the
/// origin to be cleared: its script empties the origin's storage, which the engine offers to a
/// document of that origin only. It never leaves that document.
class StorageClearingPage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override { return url.scheme() == u"data"; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}
};

/// Empties everything the document's origin keeps in the browser, then says so in the title.
constexpr char16_t kClearStorageScript[] =
    u"(function(){var steps=[];var step=function(f){try{var p=f();if(p)steps.push(p.catch(function(){}));}"
    u"catch(e){}};"
    u"step(function(){localStorage.clear();});"
    u"step(function(){sessionStorage.clear();});"
    u"step(function(){return indexedDB.databases().then(function(all){return Promise.all(all.map(function(d){"
    u"return new Promise(function(done){var q=indexedDB.deleteDatabase(d.name);"
    u"q.onsuccess=q.onerror=q.onblocked=function(){done();};});}));});});"
    u"step(function(){return caches.keys().then(function(keys){return Promise.all(keys.map(function(k){"
    u"return caches.delete(k);}));});});"
    u"step(function(){return navigator.serviceWorker.getRegistrations().then(function(all){"
    u"return Promise.all(all.map(function(r){return r.unregister();}));});});"
    u"Promise.all(steps).then(function(){document.title='cleared';});})();";

QCoro::Task<bool> clearStorage(QWebEngineProfile *profile, QString origin)
{
    // A child of the profile, so that a run that ends while it clears deletes it before the
    // profile (see releaseWebEngine()).
    const QPointer<StorageClearingPage> page(new StorageClearingPage(profile, profile));
    const auto deletePage = qScopeGuard([page] { delete page.data(); });
    page->setHtml(QStringLiteral("<!doctype html><title>clearing</title>"), QUrl(origin + u'/'));
    const std::optional<bool> loaded = co_await qCoro(page.data(), &QWebEnginePage::loadFinished, 5s);
    if (!page || !loaded || !*loaded || originOfAddress(page->url()) != origin) {
        co_return false;
    }
    page->runJavaScript(QString::fromUtf16(kClearStorageScript));
    QElapsedTimer waited;
    waited.start();
    while (page && page->title() != u"cleared" && waited.elapsed() < 5000) {
        if (!co_await qCoro(page.data(), &QWebEnginePage::titleChanged, 5s)) {
            break;
        }
    }
    co_return page && page->title() == u"cleared";
}

/// Removes the cookies that concern `host` and waits until the engine has removed them.
QCoro::Task<int> clearCookies(QWebEngineProfile *profile, QString host)
{
    QWebEngineCookieStore *store = profile->cookieStore();
    auto *list = CookieList::of(store);
    if (!list) {
        co_return 0;
    }
    QList<QNetworkCookie> doomed;
    for (const QNetworkCookie &cookie : list->cookies()) {
        if (cookieConcerns(cookie.domain(), host)) {
            doomed.append(cookie);
        }
    }
    auto removed = std::make_shared<int>(0);
    QObject context;
    QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, &context,
                     [removed, doomed](const QNetworkCookie &cookie) {
                         for (const QNetworkCookie &one : doomed) {
                             if (one.hasSameIdentifier(cookie)) {
                                 ++*removed;
                                 return;
                             }
                         }
                     });
    for (const QNetworkCookie &cookie : std::as_const(doomed)) {
        store->deleteCookie(cookie);
    }
    // The pages reload only once the engine no longer sends the cookies.
    QElapsedTimer waited;
    waited.start();
    while (*removed < doomed.size() && waited.elapsed() < 3000) {
        co_await QCoro::sleepFor(20ms);
    }
    co_return static_cast<int>(doomed.size());
}

QList<QWebEnginePage *> openPages(QWebEngineProfile *profile)
{
    QList<QWebEnginePage *> pages;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *view = qobject_cast<QWebEngineView *>(widget)) {
            if (view->page() && view->page()->profile() == profile && !pages.contains(view->page())) {
                pages.append(view->page());
            }
        }
    }
    return pages;
}

} // namespace

bool cookieConcerns(const QString &cookieDomain, const QString &host)
{
    const bool sentToSubdomains = cookieDomain.startsWith(u'.');
    const QString domain = (sentToSubdomains ? cookieDomain.mid(1) : cookieDomain).toLower();
    if (domain == host || domain.endsWith(u'.' + host)) {
        return true; // the host's own, and those of the hosts below it
    }
    // A cookie of a domain above the host reaches the host only when it is sent to subdomains; a
    // cookie of that domain alone signs the user in there, not here.
    return sentToSubdomains && host.endsWith(u'.' + domain);
}

QString originOfAddress(const QUrl &url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

QList<EnginePermissionAnswer> enginePermissionAnswers()
{
    QList<EnginePermissionAnswer> answers;
    for (const QWebEnginePermission &permission : persistentProfile()->listAllPermissions()) {
        const QWebEnginePermission::State state = permission.state();
        if (permission.isValid() &&
            (state == QWebEnginePermission::State::Granted || state == QWebEnginePermission::State::Denied)) {
            answers.append({originOfAddress(permission.origin()), featureName(permission.permissionType()),
                            state == QWebEnginePermission::State::Granted});
        }
    }
    return answers;
}

void forgetEnginePermissionAnswer(const QString &origin, const QString &feature)
{
    for (QWebEnginePermission permission : persistentProfile()->listPermissionsForOrigin(QUrl(origin))) {
        if (featureName(permission.permissionType()) == feature) {
            permission.reset();
        }
    }
}

void followCookies(QWebEngineProfile *profile)
{
    QWebEngineCookieStore *store = profile->cookieStore();
    if (CookieList::of(store)) {
        return;
    }
    new CookieList(store);
    runAfterStartUp(store, [store] { store->loadAllCookies(); });
}

QCoro::Task<ClearedSiteData> clearSiteData(QString origin)
{
    const QPointer<QWebEngineProfile> profile(persistentProfile());
    ClearedSiteData cleared;
    cleared.cookies = co_await clearCookies(profile, QUrl(origin).host().toLower());
    if (!profile) {
        co_return cleared;
    }
    cleared.storageCleared = co_await clearStorage(profile, origin);
    if (!profile) {
        co_return cleared;
    }
    profile->clearHttpCache();
    cleared.cacheCleared =
        (co_await qCoro(profile.data(), &QWebEngineProfile::clearHttpCacheCompleted, 10s)).has_value();
    if (!profile) {
        co_return cleared;
    }
    for (QWebEnginePage *page : openPages(profile)) {
        if (originOfAddress(page->url()) == origin) {
            page->triggerAction(QWebEnginePage::Reload);
        }
    }
    co_return cleared;
}

void setZoomOfOpenPages(double factor)
{
    for (QWebEnginePage *page : openPages(persistentProfile())) {
        page->setZoomFactor(factor);
    }
}

} // namespace siteshell::platform
