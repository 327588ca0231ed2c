// The program's browser profile: where the pages keep their data, what every page runs first,
// and who handles its downloads and notifications.

#include "platform/web_view/web_profile.h"

#include "platform/downloads/download_keeper.h"
#include "platform/folders/platform_folders.h"
#include "platform/notifications/desktop_notifications.h"
#include "platform/plugins/active_implementation.h"
#include "platform/web_view/web_view.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace siteshell::platform {
namespace {

/// A script of ours that every document of the program's pages gets before its own scripts run.
QWebEngineScript pageScript(const QString &name, const QString &source, bool inFrames,
                            quint32 world = QWebEngineScript::MainWorld)
{
    QWebEngineScript script;
    script.setName(name);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(inFrames);
    script.setSourceCode(source);
    return script;
}

/// Says when a page's script opens a window that keeps it as its opener, and reports each window
/// that a page's script asked for and the engine's blocker refused. Any script of any frame can
/// write such lines: they are only ever taken as the page's requests.
QWebEngineScript popupReportScript()
{
    return pageScript(
        QStringLiteral("siteshell-popup-report"),
        QStringLiteral("(function(){var open=window.open;window.open=function(){"
                       "if(!/(^|[,\\s])noopener([,=\\s]|$)/i.test(arguments.length>2?String(arguments[2]):''))"
                       "console.info('\\u2063siteshell:script-opens-window');"
                       "var w=open.apply(this,arguments);"
                       "if(w===null){try{console.info('\\u2063siteshell:popup-blocked '+new "
                       "URL(arguments.length&&arguments[0]!==undefined?"
                       "String(arguments[0]):'about:blank',document.baseURI).href)}catch(e){}}return w;};})();"),
        /*inFrames=*/true);
}

/// The event by which the top document's Badging API hands its count to our own script world.
constexpr char16_t kBadgeEvent[] = u"\u2063siteshell-badge";

/// The Badging API (`navigator.setAppBadge`, `clearAppBadge`) for the top document: it passes the
/// count as a DOM event to badgeReportScript(). Cheaper than a web channel object in every page.
QWebEngineScript badgeApiScript()
{
    return pageScript(QStringLiteral("siteshell-app-badge"),
                      u"(function(){var fire=function(c){document.dispatchEvent(new CustomEvent('" +
                          QString::fromUtf16(kBadgeEvent) +
                          u"',{detail:c}));};"
                          u"navigator.setAppBadge=function(n){fire(n===undefined?'flag':String(Math.max(0,Math.floor("
                          u"Number(n)||0))));"
                          u"return Promise.resolve();};"
                          u"navigator.clearAppBadge=function(){fire('0');return Promise.resolve();};})();",
                      /*inFrames=*/false);
}

/// Writes the top document's badge events to the console with the secret of the run, from a
/// world of ours that no page script can read. Frames get neither script: their documents are
/// not the one that can set the badge.
QWebEngineScript badgeReportScript()
{
    const QString mark = QString::fromUtf8(QJsonDocument(QJsonArray{badgeReportMark()}).toJson(QJsonDocument::Compact));
    return pageScript(QStringLiteral("siteshell-app-badge-report"),
                      u"(function(){var mark=" + mark +
                          u"[0];var log=console.debug.bind(console);"
                          u"document.addEventListener('" +
                          QString::fromUtf16(kBadgeEvent) +
                          u"',function(e){if(typeof e.detail==='string'&&/^(flag|[0-9]{1,10})$/.test(e.detail))"
                          u"log(mark+e.detail);},true);})();",
                      /*inFrames=*/false, QWebEngineScript::ApplicationWorld);
}

QPointer<QWebEngineProfile> &profileSlot()
{
    static QPointer<QWebEngineProfile> profile;
    return profile;
}

} // namespace

const QString &badgeReportMark()
{
    static const QString mark = []() -> QString {
        QByteArray secret(16, Qt::Uninitialized);
        QRandomGenerator::system()->generate(secret.begin(), secret.end());
        return QString::fromUtf16(kBadgeMark) + QString::fromLatin1(secret.toHex()) + u' ';
    }();
    return mark;
}

void releaseWebEngine()
{
    // Deleting one window may delete others (its dialogs), so each is held by a guard.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        windows.append(window);
    }
    for (const QPointer<QWidget> &window : windows) {
        delete window.data();
    }
    delete profileSlot().data();
}

QWebEngineProfile *persistentProfile()
{
    QPointer<QWebEngineProfile> &profile = profileSlot();
    if (!profile) {
        // Owned by the application object, so that it outlives every page.
        const QString name = QCoreApplication::applicationName();
        profile = new QWebEngineProfile(name, QCoreApplication::instance());
        const QString folder = ActiveImplementation<PlatformFolders>::get().applicationDataFolder();
        profile->setPersistentStoragePath(folder + u"/web/storage");
        profile->setCachePath(folder + u"/web/cache");
        profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
        // The program's broker decides every request: the configuration and the operating system
        // for the site's own origins, the user's answer (kept in the program's preferences) for
        // other origins. The engine keeps the broker's answers of the kinds it remembers
        // (notifications, location, clipboard, fonts) for this run only, as browsers do within a
        // session, so that a page reads them back (Notification.permission); nothing of its own on
        // disk, so that each run asks the broker again.
        profile->setPersistentPermissionsPolicy(QWebEngineProfile::PersistentPermissionsPolicy::StoreInMemory);
        // The engine's pop-up blocker: a page opens a window only in answer to the user.
        profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        profile->scripts()->insert(popupReportScript());
        profile->scripts()->insert(badgeApiScript());
        profile->scripts()->insert(badgeReportScript());
        handleDownloads(profile);
        DesktopNotifications::install(profile);
    }
    return profile;
}

} // namespace siteshell::platform
