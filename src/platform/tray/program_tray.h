#pragma once
// The program's tray icon: its menu ("Show", the site's entries, the program's own ones, "Start
// when I log in", "Quit"),
// and the window that closes into it.

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>

class QMenu;

namespace siteshell::platform {

class ProgramTray final : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QString name;
        std::function<void()> open;
        QString objectName;
        /// Whether the entry brings the window back first (a page of the site does; a window of
        /// its own opens over the desktop as it is).
        bool showsWindow = true;
    };

    /// A tray for `window`, or nothing when the desktop shows no tray (the window would then
    /// vanish without a way back).
    static ProgramTray *create(QWidget *window);

    /// The site's entries, between "Show" and "Start when I log in".
    void setEntries(const QList<Entry> &entries);
    /// The program's own entries, after the site's.
    void setProgramEntries(const QList<Entry> &entries);

    bool isVisible() const;
    QSystemTrayIcon *icon() const { return _icon; }
    /// Whether the user chose "Quit", so that the window really closes.
    bool isQuitting() const { return _quitting; }
    /// The window was closed into the tray: says so the first time.
    void noteWindowHidden();

private:
    ProgramTray(QWidget *window);
    void rebuildMenu();
    void showWindow();

    QPointer<QWidget> _window;
    QSystemTrayIcon *_icon;
    QMenu *_menu;
    QList<Entry> _entries;
    QList<Entry> _programEntries;
    bool _quitting = false;
    bool _hiddenNoticeShown = false;
};

} // namespace siteshell::platform
