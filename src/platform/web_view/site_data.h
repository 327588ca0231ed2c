#pragma once
// What the program's browser profile keeps for each origin, and how to forget it: the engine's
// permission answers of this run, cookies, storage and cache, and the zoom of the open pages.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

class QWebEngineProfile;

namespace siteshell::platform {

/// "scheme://host[:port]" of `url`, as origins are named throughout the program.
QString originOfAddress(const QUrl &url);

/// Whether a cookie of `cookieDomain` (as the engine gives it: a leading dot when it is sent to
/// the domain's subdomains too) is one of `host`'s: sent to it, or set by a host below it.
bool cookieConcerns(const QString &cookieDomain, const QString &host);

/// An answer the engine keeps for this run (persistentProfile() keeps them in memory only).
struct EnginePermissionAnswer {
    QString origin;
    /// The engine's feature name (featureName()): "notifications", "geolocation", ...
    QString feature;
    bool granted = false;
};

/// The engine's answers of this run that allow or refuse something (none still to be asked).
QList<EnginePermissionAnswer> enginePermissionAnswers();

/// Forgets the engine's answer for `feature` on `origin`: the page's next request is asked again.
void forgetEnginePermissionAnswer(const QString &origin, const QString &feature);

/// Follows the cookies of `profile` from now on, and loads those stored before once start-up is
/// over, so that the cookies of one site can be found (the engine lists them only as a whole).
void followCookies(QWebEngineProfile *profile);

/// What clearSiteData() removed.
struct ClearedSiteData {
    /// Cookies removed: those the origin's pages get (of its host and of the domains above it,
    /// whatever the port) and those of the hosts below it.
    int cookies = 0;
    /// Whether the origin's storage was emptied: local storage, IndexedDB, Cache Storage and its
    /// service workers.
    bool storageCleared = false;
    /// Whether the HTTP cache was emptied (the engine empties it only as a whole, for every site).
    bool cacheCleared = false;
};

/// Removes what the program's profile keeps for `origin` (see ClearedSiteData), then reloads the
/// open pages of that origin so that they show what is left (the user signed out).
QCoro::Task<ClearedSiteData> clearSiteData(QString origin);

/// Gives every open page of the program's profile the zoom `factor`.
void setZoomOfOpenPages(double factor);

} // namespace siteshell::platform
