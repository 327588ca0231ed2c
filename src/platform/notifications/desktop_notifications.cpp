#include "platform/notifications/desktop_notifications.h"

#include "platform/folders/platform_folders.h"
#include "platform/plugins/active_implementation.h"

#include <QGuiApplication>
#include <QDir>
#include <QImage>
#include <QWebEngineNotification>
#include <QWebEngineProfile>

#include <cstdio>

#ifdef SITESHELL_HAS_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace siteshell::platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

std::function<void()> &windowToFront()
{
    static std::function<void()> bringToFront;
    return bringToFront;
}

QPointer<QSystemTrayIcon> &trayIcon()
{
    static QPointer<QSystemTrayIcon> tray;
    return tray;
}

/// Writes the page's icon where the notification service can read it; empty when there is none.
QString iconFile(const QWebEngineNotification &notification)
{
    const QImage icon = notification.icon();
    if (icon.isNull()) {
        return {};
    }
    const QString folder = ActiveImplementation<PlatformFolders>::get().applicationDataFolder() + u"/notification-icons";
    QDir().mkpath(folder);
    // One file per origin and tag, so that a stream of notifications does not fill the disk.
    const QString name = QString::number(qHash(notification.origin().toString() + u'\n' + notification.tag()), 16);
    const QString path = QDir(folder).filePath(name + u".png");
    return icon.save(path, "PNG") ? path : QString();
}

void logOnce(const char *line)
{
    static bool logged = false;
    if (!std::exchange(logged, true)) {
        std::fprintf(stderr, "%s\n", line);
        std::fflush(stderr);
    }
}

} // namespace

void DesktopNotifications::install(QWebEngineProfile *profile)
{
    auto *presenter = new DesktopNotifications(profile);
    profile->setNotificationPresenter([presenter = QPointer(presenter)](std::unique_ptr<QWebEngineNotification> notification) {
        if (presenter) {
            presenter->present(std::move(notification));
        }
    });
}

void DesktopNotifications::setWindowToFront(std::function<void()> bringToFront)
{
    windowToFront() = std::move(bringToFront);
}

void DesktopNotifications::setTrayIcon(QSystemTrayIcon *tray)
{
    trayIcon() = tray;
}

DesktopNotifications::DesktopNotifications(QObject *parent) : QObject(parent) {}

void DesktopNotifications::present(std::unique_ptr<QWebEngineNotification> owned)
{
    QWebEngineNotification *notification = owned.release();
    notification->setParent(this);
    // A later notification with the same tag from the same origin takes the earlier one's place.
    uint replaces = 0;
    for (auto it = _shown.begin(); it != _shown.end(); ++it) {
        if (!notification->tag().isEmpty() && it.key()->matches(notification)) {
            replaces = it.value();
            QWebEngineNotification *earlier = it.key();
            _shown.erase(it);
            earlier->deleteLater();
            break;
        }
    }
    _shown.insert(notification, 0);
    // The page closed it: it goes from the desktop too.
    connect(notification, &QWebEngineNotification::closed, this, [this, notification] {
#ifdef SITESHELL_HAS_DBUS
        if (const uint id = _shown.value(notification)) {
            QDBusMessage close = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("CloseNotification"));
            close << id;
            QDBusConnection::sessionBus().asyncCall(close);
        }
#endif
        _shown.remove(notification);
        notification->deleteLater();
    });
#ifdef SITESHELL_HAS_DBUS
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService)) {
        presentOverDBus(notification, replaces);
        return;
    }
#endif
    presentInTray(notification);
}

void DesktopNotifications::presentInTray(QWebEngineNotification *notification)
{
    QSystemTrayIcon *tray = trayIcon();
    if (!tray || !tray->isVisible()) {
        logOnce("Notifications are not shown: the desktop has no notification service and the program no tray icon");
        drop(notification);
        return;
    }
    notification->show();
    tray->showMessage(notification->title(), notification->message(), QSystemTrayIcon::Information);
    // The tray reports a click on its message, not which one: the latest is the one shown.
    disconnect(tray, &QSystemTrayIcon::messageClicked, this, nullptr);
    connect(tray, &QSystemTrayIcon::messageClicked, this, [this, notification = QPointer(notification)] {
        if (notification && _shown.contains(notification)) {
            if (windowToFront()) {
                windowToFront()();
            }
            notification->click();
        }
    });
}

void DesktopNotifications::presentOverDBus(QWebEngineNotification *notification, uint replaces)
{
#ifdef SITESHELL_HAS_DBUS
    subscribeToTheService();
    QVariantMap hints;
    // The desktop groups the notifications under the program's entry, with its icon.
    hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    const QString icon = iconFile(*notification);
    if (!icon.isEmpty()) {
        hints.insert(QStringLiteral("image-path"), icon);
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    notify << QCoreApplication::applicationName() << replaces << QGuiApplication::desktopFileName()
           << notification->title() << notification->message().toHtmlEscaped()
           << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, notification = QPointer(notification)] {
                watcher->deleteLater();
                const QDBusPendingReply<uint> reply = *watcher;
                if (!notification || !_shown.contains(notification)) {
                    return;
                }
                if (reply.isError()) {
                    presentInTray(notification);
                    return;
                }
                _shown[notification] = reply.value();
                notification->show();
            });
#else
    Q_UNUSED(replaces);
    presentInTray(notification);
#endif
}

void DesktopNotifications::subscribeToTheService()
{
#ifdef SITESHELL_HAS_DBUS
    if (std::exchange(_subscribed, true)) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                SLOT(onClosedByTheDesktop(uint, uint)));
#endif
}

void DesktopNotifications::onActionInvoked(uint id, const QString &action)
{
    for (auto it = _shown.cbegin(); it != _shown.cend(); ++it) {
        if (it.value() == id && action == u"default") {
            if (windowToFront()) {
                windowToFront()();
            }
            it.key()->click();
            return;
        }
    }
}

void DesktopNotifications::onClosedByTheDesktop(uint id, uint)
{
    for (auto it = _shown.cbegin(); it != _shown.cend(); ++it) {
        if (it.value() == id) {
            QWebEngineNotification *notification = it.key();
            notification->close(); // the page's `close` event
            drop(notification);
            return;
        }
    }
}

void DesktopNotifications::drop(QWebEngineNotification *notification)
{
    _shown.remove(notification);
    notification->disconnect(this);
    notification->deleteLater();
}

} // namespace siteshell::platform
