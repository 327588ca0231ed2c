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

/// `path` as one argument of a desktop entry's Exec line, as the freedesktop desktop-entry
/// format asks: quoted when it holds a reserved character, with '"', '`', '$' and '\'
/// escaped inside the quotes, '%' doubled, and then escaped once more as a string value.
QString desktopEntryArgument(const QString &path);

/// The autostart entry that starts `program` hidden, named `name`, with the icon `icon` (none when empty).
QString autostartEntryText(const QString &program, const QString &name, const QString &icon);

} // namespace siteshell::platform
