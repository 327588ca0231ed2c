/*
 * Lays out an icon and a title in a row of fixed height, and wraps onTap so that a tap on the
 * control hands it this row.
 */
#include "platform/ui/list_row.h"

#include "platform/ui/label_style.h"

#include <QHBoxLayout>
#include <QLabel>

namespace siteshell::platform {

ListRow::ListRow(QWidget *leading, const QString &title, const QColor &titleColor,
                 std::function<void(QWidget *row)> onTap, QWidget *parent)
    : TappableControl([this, onTap = std::move(onTap)] { onTap(this); }, parent)
{
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(32);
    row->addWidget(leading);
    // The stretch of 1 gives the title the width that the icon leaves.
    row->addWidget(makeLabel(title, 16, titleColor), 1);
    makeAccessibleControl(this, QAccessible::MenuItem, title);
}

} // namespace siteshell::platform
