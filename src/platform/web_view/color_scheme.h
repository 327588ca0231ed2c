#pragma once
// The desktop's light or dark preference as the pages see it (`prefers-color-scheme`).
//
// The engine answers a page's media query with Qt's colour scheme (QStyleHints::colorScheme), read
// each time it applies a page's settings: at every new document, not when the scheme changes. Qt
// 6.8 knows the scheme on Windows and macOS, and on Linux where its platform theme reads it (KDE,
// GTK, a GNOME theme name); its own GNOME theme does not read the xdg desktop portal's
// `color-scheme`, the setting that today's desktops change, and no call lets the program tell Qt.
// So the program reads that setting at start and, where Qt does not know the scheme, starts the
// engine with it; and it has the engine apply the pages' settings again whenever Qt's scheme
// changes, so that a shown page follows it.

#include <QString>
#include <QVariant>

#include <Qt>

class QWebEngineProfile;

namespace siteshell::platform {

/// The scheme that the portal's `org.freedesktop.appearance` `color-scheme` value names: 1 dark,
/// 2 light; 0 (no preference) and anything else leave it unknown.
Qt::ColorScheme portalColorScheme(const QVariant &value);

/// The engine's switches (QTWEBENGINE_CHROMIUM_FLAGS) for a start with `flags`, where Qt knows
/// `qtScheme` and the desktop's portal says `desktopScheme`: the desktop's dark preference is added
/// only where Qt does not know the scheme (else the engine follows Qt, changes included) and
/// `flags` do not set the renderer's settings themselves (those given by the user win). Light is
/// what the engine answers anyway.
QString engineFlagsForColorScheme(const QString &flags, Qt::ColorScheme qtScheme, Qt::ColorScheme desktopScheme);

/// Asks the desktop portal for its colour scheme without waiting for the answer (Linux; a portal
/// that is not running is not started for it). Call once the application object exists.
void startReadingDesktopColorScheme();

/// Holds the engine's switches with the desktop's colour scheme while the engine starts (the
/// first browser profile is made) and puts the environment back afterwards, so that the programs
/// this one starts do not inherit them. Waits briefly for the portal's answer if it has not come.
class EngineStartColorScheme {
public:
    EngineStartColorScheme();
    ~EngineStartColorScheme();
    EngineStartColorScheme(const EngineStartColorScheme &) = delete;
    EngineStartColorScheme &operator=(const EngineStartColorScheme &) = delete;

private:
    bool _changed = false;
    bool _wasSet = false;
    QByteArray _previous;
};

/// Makes the shown pages of `profile` follow each change of Qt's colour scheme: their media
/// queries answer anew and fire their change events. The browser's chrome is not touched.
void followColorSchemeChanges(QWebEngineProfile *profile);

} // namespace siteshell::platform
