#pragma once
// The application's theme, reachable from any widget below the application shell.

#include <QColor>
#include <QString>

class QWidget;

/// The chrome's fixed colours, by what they are for. The site's configuration colours the header,
/// the bottom bar and the drawer; these draw the rest, which it has no say in. Make a QColor of one
/// with QColor::fromRgba: QColor(QRgb) drops the alpha.
namespace siteshell::platform::colors {

/// The light grey that useLightTheme derives the window's palette from.
inline constexpr QRgb lightWindow = 0xFFEFEFEF;
/// Icons on the chrome's light surfaces: sheets, the find bar, the origin line, separate windows.
inline constexpr QRgb icon = 0xFF000000;
/// Text of less weight on a light surface (the find bar's count of matches).
inline constexpr QRgb secondaryText = 0x8A000000;
/// The button with a surface's main action (accepting the policy, trying a page again), the progress
/// indicator, and the text buttons that set no colours of their own.
inline constexpr QRgb accent = 0xFF0D8E6A;
/// A text button on a light bar (back to the site, on the line above another site's page).
inline constexpr QRgb actionOnLight = 0xFF00695C;
/// What warns: a connection that is not secure, a configuration that does not read.
inline constexpr QRgb error = 0xFFB00020;

/// The bars that messages, questions and downloads stand on.
inline constexpr QRgb darkBar = 0xFF323232;
/// A text button on a dark bar.
inline constexpr QRgb actionOnDark = 0xFF80CBC4;
/// A link on a dark surface (the consent banner's policy link).
inline constexpr QRgb linkOnDark = 0xFF4FC3F7;

/// The line above a page of another site, with the page's origin.
inline constexpr QRgb lightBar = 0xFFF5F5F5;
/// Border lines and handles on light surfaces: the origin line's border, the overflow sheet's handle
/// and tiles.
inline constexpr QRgb outline = 0xFFE0E0E0;
/// The soft shadow under a raised card.
inline constexpr QRgb cardShadow = 0x28000000;

/// What dims the window under a bottom sheet.
inline constexpr QRgb scrim = 0x8A000000;
/// What dims the page under one of its dialogs.
inline constexpr QRgb dialogScrim = 0x66000000;
/// The consent banner's box: black at 85 % as it looks over a white page, but opaque, so that a
/// new frame of the page beneath does not repaint it.
inline constexpr QRgb consentBox = 0xFF262626;

/// The page that stands for one that cannot be reached: its ground, its text and its lesser text.
inline constexpr QRgb offlineBackground = 0xFFFAFAFA;
inline constexpr QRgb offlineText = 0xFF1B1B1B;
inline constexpr QRgb offlineSecondaryText = 0xFF6B6B6B;

/// The device preview's monitors: the body and the bezel inside it.
inline constexpr QRgb monitorBody = 0xFF3A4245;
inline constexpr QRgb monitorBezel = 0xFF121515;

/// `color` as a style sheet or rich text writes it: "#323232", or "#8a000000" with the alpha first.
inline QString styleSheetColor(QRgb color)
{
    return QColor::fromRgba(color).name(qAlpha(color) == 0xFF ? QColor::HexRgb : QColor::HexArgb);
}

} // namespace siteshell::platform::colors

namespace siteshell::platform {

struct Theme {
    QColor primaryColor = QColor(0xFF2196F3);
    /// The colour of icons that set none of their own.
    QColor iconColor = QColor::fromRgba(colors::icon);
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
