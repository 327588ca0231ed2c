#pragma once
// A page's Web Notifications shown as the desktop's own: over D-Bus (org.freedesktop.Notifications)
// on Linux, else as the tray icon's message. A later one with the same tag replaces the earlier;
// a click brings the program to the front and reaches the page; closing on either side closes
// the other.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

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

    void present(std::unique_ptr<QWebEngineNotification> notification);

private:
    explicit DesktopNotifications(QObject *parent);
    void presentOverDBus(QWebEngineNotification *notification, uint replaces);
    void presentInTray(QWebEngineNotification *notification);
    /// Forgets `notification` and deletes it.
    void drop(QWebEngineNotification *notification);
    void subscribeToTheService();

private Q_SLOTS:
    /// The desktop's signals: an action of a notification was chosen, or it closed.
    void onActionInvoked(uint id, const QString &action);
    void onClosedByTheDesktop(uint id, uint reason);

private:
    /// Shown notifications and the desktop's id of each (0 while the desktop has not answered).
    QHash<QWebEngineNotification *, uint> _shown;
    bool _subscribed = false;
};

} // namespace siteshell::platform
