// The program's browser profile: where the pages keep their data, what every page runs first,
// and who handles its downloads and notifications.

#include "platform/web_view/web_profile.h"

#include "platform/downloads/downloads.h"
#include "platform/folders/platform_folders.h"
#include "platform/notifications/desktop_notifications.h"
#include "platform/plugins/active_implementation.h"
#include "platform/web_view/web_view.h"

#include <QApplication>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace siteshell::platform {
namespace {

/// A script of ours that every document of the program's pages gets before its own scripts run.
QWebEngineScript pageScript(const QString &name, const QString &source, bool inFrames)
{
    QWebEngineScript script;
    script.setName(name);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(inFrames);
    script.setSourceCode(source);
    return script;
}

/// Reports each window that a page's script asked for and the engine's blocker refused.
QWebEngineScript popupReportScript()
{
    return pageScript(
        QStringLiteral("siteshell-popup-report"),
        QStringLiteral(
            "(function(){var open=window.open;window.open=function(){var w=open.apply(this,arguments);"
            "if(w===null){try{console.info('\\u2063siteshell:popup-blocked '+new URL(arguments.length&&arguments[0]!==undefined?"
            "String(arguments[0]):'about:blank',document.baseURI).href)}catch(e){}}return w;};})();"),
        /*inFrames=*/true);
}

/// The Badging API (`navigator.setAppBadge`, `clearAppBadge`) for the pages, reported by a console
/// line as blocked windows are: cheaper than a web channel object in every page.
QWebEngineScript badgeScript()
{
    return pageScript(
        QStringLiteral("siteshell-app-badge"),
        QStringLiteral(
            "(function(){var mark='\\u2063siteshell:badge ';"
            "navigator.setAppBadge=function(n){var c=n===undefined?'flag':String(Math.max(0,Math.floor(Number(n)||0)));"
            "console.debug(mark+c);return Promise.resolve();};"
            "navigator.clearAppBadge=function(){console.debug(mark+'0');return Promise.resolve();};})();"),
        /*inFrames=*/false);
}

QPointer<QWebEngineProfile> &profileSlot()
{
    static QPointer<QWebEngineProfile> profile;
    return profile;
}

} // namespace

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
        // The engine's pop-up blocker: a page opens a window only in answer to the user.
        profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        profile->scripts()->insert(popupReportScript());
        profile->scripts()->insert(badgeScript());
        handleDownloads(profile);
        DesktopNotifications::install(profile);
    }
    return profile;
}

} // namespace siteshell::platform
