#pragma once
// The program's unread count on the desktop: on Linux the launcher entry's count
// (com.canonical.Unity.LauncherEntry, shown by KDE's and Ubuntu's docks), and on the tray icon.

#include <QSystemTrayIcon>

#include <optional>

namespace siteshell::platform {

/// What a page reports: a number, a mark without a number, or nothing.
struct BadgeCount {
    /// Nothing: no badge; 0 or less with `flag`: a mark without a number.
    std::optional<int> count;
    bool flag = false;

    bool isShown() const { return flag || count.value_or(0) > 0; }
    friend bool operator==(const BadgeCount &, const BadgeCount &) = default;
};

/// The count at the start of a page title, as mail and chat sites write it ("(3) Inbox"); nothing
/// without one.
std::optional<int> countInTitle(const QString &title);

/// Shows `badge` on the desktop: the launcher entry and the tray icon (when there is one), at
/// most four times a second (a later count waits for its turn and replaces one still waiting).
void showAppBadge(const BadgeCount &badge);

/// The tray icon the count is drawn on, with the icon it shows without one.
void setBadgeTrayIcon(QSystemTrayIcon *tray, const QIcon &plainIcon);

} // namespace siteshell::platform
