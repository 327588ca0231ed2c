// The program's browser profile: where the pages keep their data, what every page runs first,
// and who handles its downloads and notifications.

#include "platform/web_view/web_profile.h"

#include "platform/downloads/download_keeper.h"
#include "platform/folders/platform_folders.h"
#include "platform/notifications/desktop_notifications.h"
#include "platform/plugins/active_implementation.h"
#include "platform/web_view/color_scheme.h"
#include "platform/web_view/page_reports.h"
#include "platform/web_view/site_data.h"

#include <QApplication>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWidget>

namespace siteshell::platform {
namespace {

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
    // Pages of no window (one that clears a site's storage) go before their profile.
    if (QWebEngineProfile *profile = profileSlot().data()) {
        qDeleteAll(profile->findChildren<QWebEnginePage *>(Qt::FindDirectChildrenOnly));
    }
    delete profileSlot().data();
}

QWebEngineProfile *persistentProfile()
{
    QPointer<QWebEngineProfile> &profile = profileSlot();
    if (!profile) {
        // Owned by the application object, so that it outlives every page.
        const QString name = QCoreApplication::applicationName();
        {
            // The first profile starts the engine, with the desktop's colour scheme.
            const EngineStartColorScheme scheme;
            profile = new QWebEngineProfile(name, QCoreApplication::instance());
        }
        followColorSchemeChanges(profile);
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
        addPageReportScripts(profile);
        handleDownloads(profile);
        followCookies(profile);
        DesktopNotifications::install(profile);
    }
    return profile;
}

} // namespace siteshell::platform
