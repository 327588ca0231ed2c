#pragma once
// Starting the program when the user logs in: the per-user autostart entry (Linux and other
// freedesktop systems) or the current user's Run key (Windows). The program then starts hidden
// in its tray.

#include <QString>

namespace siteshell::platform {

/// The argument the autostart entry starts the program with: it starts in the tray.
inline constexpr char kStartHiddenArgument[] = "--hidden";

/// Where the autostart entry is written on freedesktop systems.
QString autostartEntryPath();

bool isAutostartEnabled();

/// Writes or removes the entry; false when it could not be written.
bool setAutostartEnabled(bool enabled);

/// `path` as one argument of a desktop entry's Exec line (quoted and escaped where needed).
QString desktopEntryArgument(const QString &path);

} // namespace siteshell::platform
