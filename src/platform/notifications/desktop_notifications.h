#pragma once
// A page's Web Notifications shown as the desktop's own: over D-Bus (org.freedesktop.Notifications)
// on Linux, else as the tray icon's message. A later one with the same tag replaces the earlier;
// a click brings the program to the front and reaches the page; closing on either side closes
// the other. A notification from an origin that is not one of the site's own names its host. The
// icons handed to the notification service are files that live only as long as their notifications.

#include <QHash>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class QUrl;
class QWebEngineNotification;
class QWebEngineProfile;

namespace siteshell::platform {

class DesktopNotifications final : public QObject {
    Q_OBJECT
public:
    /// Presents the notifications of `profile`'s pages from now on.
    static void install(QWebEngineProfile *profile);

    /// What a click on a notification shows (the program's window); set by the program.
    static void setWindowToFront(std::function<void()> bringToFront);
    /// The tray icon that shows notifications where the desktop has no notification service.
    static void setTrayIcon(QSystemTrayIcon *tray);
    /// Which origins are the site's own, whose notifications go as the page wrote them; set by
    /// the program, which knows the site. Until it is set, every notification names its host.
    static void setSiteOrigin(std::function<bool(const QUrl &origin)> isSiteOrigin);

    /// What the desktop shows of a notification of `origin`: from an origin that is not the
    /// site's own, its host (shortened from its start, never from its end) as the first line of
    /// the body, and the page's title with its invisible characters written out.
    struct Text {
        QString title;
        QString body;
    };
    static Text shownText(const QUrl &origin, const QString &title, const QString &message);

    /// The folder of the icon files handed to the notification service; emptied when a presenter
    /// is installed, as no notification of an earlier run is still ours to close.
    static QString iconFolder();

    void present(std::unique_ptr<QWebEngineNotification> notification);

    /// How many notifications are shown (or waiting for the desktop's answer) now.
    qsizetype shownCount() const { return _shown.size(); }

private:
    explicit DesktopNotifications(QObject *parent);
    void presentOverDBus(QWebEngineNotification *notification, uint replaces);
    void presentInTray(QWebEngineNotification *notification);
    /// Writes the notification's icon where the notification service can read it; empty when
    /// there is none or it could not be written.
    QString writeIcon(const QWebEngineNotification &notification);
    /// Removes the icon file handed to the desktop with `notification`, if any.
    void forgetIcon(QWebEngineNotification *notification);
    /// Forgets `notification`, removes its icon file and deletes it.
    void drop(QWebEngineNotification *notification);
    void subscribeToTheService();

private Q_SLOTS:
    /// The desktop's signals: an action of a notification was chosen, or it closed.
    void onActionInvoked(uint id, const QString &action);
    void onClosedByTheDesktop(uint id, uint reason);

private:
    struct Shown {
        /// The desktop's id (0 while the desktop has not answered, and in the tray).
        uint id = 0;
        /// The icon file handed to the desktop; empty when none.
        QString iconFile;
        bool inTray = false;
    };
    QHash<QWebEngineNotification *, Shown> _shown;
    /// Numbers the icon files of untagged notifications, which no later notification replaces.
    quint64 _untaggedIcons = 0;
    bool _subscribed = false;
};

} // namespace siteshell::platform
