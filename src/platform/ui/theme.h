#pragma once
// The application's theme, reachable from any widget below the application shell.

#include <QColor>

class QWidget;

namespace siteshell::platform {

struct Theme {
    QColor primaryColor = QColor(0xFF2196F3);
    /// The colour of icons that set none of their own.
    QColor iconColor = QColor(0x8A000000);
    /// Text buttons that do not set their own colours are drawn with these.
    QColor textButtonForeground = QColor(0x67, 0x50, 0xA4);
    QColor textButtonBackground = Qt::transparent;
    int animationDurationMs = 200;

    /// The theme of the nearest application shell above `widget`, or the default theme.
    static const Theme &of(const QWidget *widget);
};

/// Draws `window` and the chrome in it in the toolkit's light colours, whatever the system's
/// palette: the chrome paints light surfaces of its own, on which a dark or high-contrast
/// palette's light text could not be read. Separate windows (dialogs) keep the system's colours.
void useLightTheme(QWidget *window);

} // namespace siteshell::platform
