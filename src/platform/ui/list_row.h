#pragma once
// A list row: a leading icon and a title; a click anywhere on it runs its action.

#include "platform/ui/tappable_control.h"

#include <QColor>

#include <functional>

namespace siteshell::platform {

class ListRow : public TappableControl {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    /// `onTap` is given the row itself, so that it can find the sheet or window it lies in.
    ListRow(QWidget *leading, const QString &title, const QColor &titleColor, std::function<void(QWidget *row)> onTap,
            QWidget *parent = nullptr);
};

} // namespace siteshell::platform
