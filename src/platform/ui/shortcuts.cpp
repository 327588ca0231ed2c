/*
 * Makes one QShortcut for each different key sequence, all running the same action; they are
 * children of the widget and go with it.
 */
#include "platform/ui/shortcuts.h"

#include <QShortcut>
#include <QWidget>

namespace siteshell::platform {

void addShortcut(QWidget *widget, const QList<QKeySequence> &keys, std::function<void()> action,
                 Qt::ShortcutContext context)
{
    QList<QKeySequence> distinct;
    for (const QKeySequence &key : keys) {
        // A standard key without a binding on the platform gives an empty sequence.
        if (!key.isEmpty() && !distinct.contains(key)) {
            distinct.append(key);
        }
    }
    for (const QKeySequence &key : distinct) {
        auto *shortcut = new QShortcut(key, widget);
        shortcut->setContext(context);
        QObject::connect(shortcut, &QShortcut::activated, widget, action);
    }
}

} // namespace siteshell::platform
