#pragma once
// Helpers for layouts whose contents are built anew.

#include <QLayout>
#include <QWidget>

namespace siteshell::platform {

/// Empties `layout`; its widgets are hidden now and deleted later, not at once, because one of
/// them may be the widget whose tap asked for the rebuild.
inline void clearLayoutLater(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace siteshell::platform
