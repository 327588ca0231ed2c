#pragma once
// Keyboard shortcuts of a widget and everything inside it.

#include <QKeySequence>
#include <QList>

#include <functional>

class QWidget;

namespace siteshell::platform {

/// Runs `action` when one of `keys` is pressed while the keyboard focus is in `widget` (or, with
/// Qt::WindowShortcut, anywhere in its window). Keys given twice (a standard key that is also
/// named on its own) count once: two shortcuts on one key would both stay silent.
void addShortcut(QWidget *widget, const QList<QKeySequence> &keys, std::function<void()> action,
                 Qt::ShortcutContext context = Qt::WidgetWithChildrenShortcut);

} // namespace siteshell::platform
