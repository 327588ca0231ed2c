#pragma once
// Where the main window opens: where the user left it last time (moved onto a screen when that
// place is on none any more), or at a sensible size in the middle of the primary screen.

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;

namespace siteshell::platform {

/// The geometry for a window: `remembered` when its middle lies on one of `screens`, shrunk to
/// fit that screen; otherwise `remembered`'s size fitted into and centred on `primary`. A first
/// run gets `preferred`, at most nine tenths of `primary`, centred on it. Screens are their available areas.
QRect placeOnScreens(const std::optional<QRect> &remembered, const QList<QRect> &screens, const QRect &primary,
                     QSize preferred);

/// Shows `window` at its remembered placement from `file` (or the first-run placement) and
/// remembers its placement there each time it is hidden.
void showWithRememberedPlacement(QWidget *window, const QString &file, QSize preferred);

} // namespace siteshell::platform
