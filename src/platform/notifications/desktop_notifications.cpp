#include "platform/notifications/desktop_notifications.h"

#include "platform/folders/platform_folders.h"
#include "platform/logging.h"
#include "platform/plugins/active_implementation.h"
#include "platform/ui/host_text.h"
#include "platform/ui/visible_text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QWebEngineNotification>
#include <QWebEngineProfile>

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

std::function<bool(const QUrl &)> &siteOrigin()
{
    static std::function<bool(const QUrl &)> isSiteOrigin;
    return isSiteOrigin;
}

/// The desktop draws the text in a narrow box of its own, in a font we do not know: a host gets
/// about a line of it.
constexpr qsizetype kMostHostCharacters = 48;

QPointer<QSystemTrayIcon> &trayIcon()
{
    static QPointer<QSystemTrayIcon> tray;
    return tray;
}

/// The icon file's name. A tagged notification's is one per origin and tag, so that the one that
/// replaces it takes over its file too; an untagged one has a file of its own (numbered in this
/// run), removed when it closes like any other.
QString iconFileName(const QWebEngineNotification &notification, quint64 untaggedNumber)
{
    if (notification.tag().isEmpty()) {
        return u"untagged-" + QString::number(untaggedNumber) + u".png";
    }
    // An origin never holds a line break, so no two origin-and-tag pairs give the same text.
    const QString key = notification.origin().toString() + u'\n' + notification.tag();
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex()) + u".png";
}

void logOnce(const char *line)
{
    static bool logged = false;
    if (!std::exchange(logged, true)) {
        qCWarning(lcDesktop, "%s", line);
    }
}

} // namespace

QString DesktopNotifications::iconFolder()
{
    return ActiveImplementation<PlatformFolders>::get().applicationDataFolder() + u"/notification-icons";
}

void DesktopNotifications::install(QWebEngineProfile *profile)
{
    // Icons of an earlier run (one that ended without closing its notifications) are nobody's now.
    QDir(iconFolder()).removeRecursively();
    auto *presenter = new DesktopNotifications(profile);
    profile->setNotificationPresenter(
        [presenter = QPointer(presenter)](std::unique_ptr<QWebEngineNotification> notification) {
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

void DesktopNotifications::setSiteOrigin(std::function<bool(const QUrl &origin)> isSiteOrigin)
{
    siteOrigin() = std::move(isSiteOrigin);
}

DesktopNotifications::Text DesktopNotifications::shownText(const QUrl &origin, const QString &title,
                                                           const QString &message)
{
    if (siteOrigin() && siteOrigin()(origin)) {
        return {title, message};
    }
    // Another site's: the page could write any site's name into its title, so the desktop shows
    // whose it really is, on a line of its own above the page's text, where that cannot reorder it.
    QString host = hostText(origin);
    if (host.isEmpty()) {
        host = withInvisiblesShown(origin.scheme()) + u':';
    }
    const QString from = elidedHost(host, kMostHostCharacters);
    return {withInvisiblesShown(title), message.isEmpty() ? from : from + u'\n' + message};
}

DesktopNotifications::DesktopNotifications(QObject *parent) : QObject(parent) {}

void DesktopNotifications::present(std::unique_ptr<QWebEngineNotification> owned)
{
    QWebEngineNotification *notification = owned.release();
    notification->setParent(this);
    // A later notification with the same tag from the same origin takes the earlier one's place.
    uint replaces = 0;
    if (!notification->tag().isEmpty()) {
        for (auto it = _shown.cbegin(); it != _shown.cend(); ++it) {
            if (it.key()->matches(notification)) {
                replaces = it.value().id;
                drop(it.key()); // its icon file too, before the new one writes its own
                break;
            }
        }
    }
    _shown.insert(notification, Shown{});
    // The page closed it: it goes from the desktop too.
    connect(notification, &QWebEngineNotification::closed, this, [this, notification] {
#ifdef SITESHELL_HAS_DBUS
        if (const uint id = _shown.value(notification).id) {
            QDBusMessage close =
                QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("CloseNotification"));
            close << id;
            QDBusConnection::sessionBus().asyncCall(close);
        }
#endif
        drop(notification);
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
    // The tray shows one message, the latest: the earlier ones are gone from the user's sight (and
    // out of reach of a click), so the page hears that they closed.
    QList<QWebEngineNotification *> earlier;
    for (auto it = _shown.cbegin(); it != _shown.cend(); ++it) {
        if (it.value().inTray) {
            earlier.append(it.key());
        }
    }
    for (QWebEngineNotification *replaced : earlier) {
        replaced->close();
        drop(replaced);
    }
    _shown[notification].inTray = true;
    notification->show();
    const Text text = shownText(notification->origin(), notification->title(), notification->message());
    tray->showMessage(text.title, text.body, QSystemTrayIcon::Information);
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
    const QString icon = writeIcon(*notification);
    if (!icon.isEmpty()) {
        _shown[notification].iconFile = icon;
        hints.insert(QStringLiteral("image-path"), icon);
    }
    const Text text = shownText(notification->origin(), notification->title(), notification->message());
    QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    notify << QCoreApplication::applicationName() << replaces << QGuiApplication::desktopFileName() << text.title
           << text.body.toHtmlEscaped() << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints
           << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, notification = QPointer(notification)] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (!notification || !_shown.contains(notification)) {
            // Closed by the page before the desktop answered: the desktop closes it too.
            if (!reply.isError() && reply.value() != 0) {
                QDBusMessage close =
                    QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("CloseNotification"));
                close << reply.value();
                QDBusConnection::sessionBus().asyncCall(close);
            }
            return;
        }
        if (reply.isError()) {
            forgetIcon(notification);
            presentInTray(notification);
            return;
        }
        _shown[notification].id = reply.value();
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
        if (it.value().id == id && action == u"default") {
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
        if (it.value().id != 0 && it.value().id == id) {
            QWebEngineNotification *notification = it.key();
            notification->close(); // the page's `close` event
            drop(notification);
            return;
        }
    }
}

QString DesktopNotifications::writeIcon(const QWebEngineNotification &notification)
{
    const QImage icon = notification.icon();
    if (icon.isNull()) {
        return {};
    }
    const QString folder = iconFolder();
    QDir().mkpath(folder);
    const QString path =
        QDir(folder).filePath(iconFileName(notification, notification.tag().isEmpty() ? ++_untaggedIcons : 0));
    return icon.save(path, "PNG") ? path : QString();
}

void DesktopNotifications::forgetIcon(QWebEngineNotification *notification)
{
    const auto it = _shown.find(notification);
    if (it != _shown.end() && !it->iconFile.isEmpty()) {
        QFile::remove(it->iconFile);
        it->iconFile.clear();
    }
}

void DesktopNotifications::drop(QWebEngineNotification *notification)
{
    forgetIcon(notification);
    _shown.remove(notification);
    notification->disconnect(this);
    notification->deleteLater();
}

} // namespace siteshell::platform
