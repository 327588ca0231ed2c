/*
 * Puts an icon in the system tray whose menu brings the window back, runs the entries it was
 * given, switches the start at login and quits. Both entry setters store their list and rebuild
 * the whole menu, so it reflects the two lists and the autostart setting as they were at the last
 * rebuild. Quit sets its flag before it closes the window, so that code handling the close can
 * tell a real end from closing into the tray.
 */
#include "platform/tray/program_tray.h"

#include "platform/autostart/autostart.h"
#include "platform/notifications/app_badge.h"
#include "platform/notifications/desktop_notifications.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>

namespace siteshell::platform {

ProgramTray *ProgramTray::create(QWidget *window)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return nullptr;
    }
    return new ProgramTray(window);
}

ProgramTray::ProgramTray(QWidget *window) : QObject(window), _window(window)
{
    // The installed theme's icon of the program, else its own compiled in.
    const QIcon icon = QIcon::fromTheme(QGuiApplication::desktopFileName(), QIcon(QStringLiteral(":/icons/app.svg")));
    _icon = new QSystemTrayIcon(icon, this);
    _icon->setToolTip(QApplication::applicationDisplayName());
    // The tray icon does not take ownership of its context menu, so the window is the menu's
    // parent and deletes it.
    _menu = new QMenu(window);
    _icon->setContextMenu(_menu);
    connect(_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
            showWindow();
        }
    });
    rebuildMenu();
    _icon->show();
    DesktopNotifications::setTrayIcon(_icon);
    setBadgeTrayIcon(_icon, icon);
}

void ProgramTray::setEntries(const QList<Entry> &entries)
{
    _entries = entries;
    rebuildMenu();
}

void ProgramTray::setProgramEntries(const QList<Entry> &entries)
{
    _programEntries = entries;
    rebuildMenu();
}

bool ProgramTray::isVisible() const
{
    // The icon's own flag only says that show() was called; the tray itself may have gone since,
    // so both are asked.
    return _icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void ProgramTray::noteWindowHidden()
{
    if (!std::exchange(_hiddenNoticeShown, true)) {
        _icon->showMessage(QApplication::applicationDisplayName(),
                           QApplication::applicationDisplayName() +
                               u" keeps running in the tray. Choose Quit in its menu to end it.");
    }
}

void ProgramTray::showWindow()
{
    // The pointer becomes null when the window is destroyed.
    if (_window) {
        _window->show();
        // Clears only the minimised bit, so a maximised window comes back maximised.
        _window->setWindowState((_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        _window->raise();
        _window->activateWindow();
    }
}

void ProgramTray::rebuildMenu()
{
    _menu->clear();
    QAction *show = _menu->addAction(QStringLiteral("Show"), this, &ProgramTray::showWindow);
    show->setObjectName(QStringLiteral("trayShow"));
    for (const QList<Entry> *group : {&_entries, &_programEntries}) {
        if (group->isEmpty()) {
            continue;
        }
        _menu->addSeparator();
        for (const Entry &entry : *group) {
            // The handler keeps its own copy of the entry, as the lists may be replaced later.
            QAction *action = _menu->addAction(entry.name, this, [this, entry] {
                if (entry.showsWindow) {
                    showWindow();
                }
                entry.open();
            });
            action->setObjectName(entry.objectName);
        }
    }
    _menu->addSeparator();
    QAction *autostart = _menu->addAction(QStringLiteral("Start when I log in"));
    autostart->setObjectName(QStringLiteral("trayAutostart"));
    autostart->setCheckable(true);
    autostart->setChecked(isAutostartEnabled());
    // Connected after the initial setChecked(), so building the menu never writes the autostart
    // setting.
    connect(autostart, &QAction::toggled, this, [autostart](bool enabled) {
        if (!setAutostartEnabled(enabled)) {
            // Without the blocker, putting the mark back would run this handler again.
            const QSignalBlocker quiet(autostart);
            autostart->setChecked(!enabled); // not written: the mark tells the truth
        }
    });
    QAction *quit = _menu->addAction(QStringLiteral("Quit"), this, [this] {
        _quitting = true;
        if (_window && _window->isVisible()) {
            // The page may still ask about leaving; the window ends the program once it closes.
            _window->close();
            return;
        }
        // A window that is hidden or gone has no close to wait for, so the program ends directly.
        QApplication::quit();
    });
    quit->setObjectName(QStringLiteral("trayQuit"));
}

} // namespace siteshell::platform
