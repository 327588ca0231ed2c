#include "platform/ui/list_row.h"

#include "platform/ui/accessible_control.h"
#include "platform/ui/text_label.h"

#include <QLabel>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace siteshell::platform {

ListRow::ListRow(QWidget *leading, const QString &title, const QColor &titleColor,
                 std::function<void(QWidget *row)> onTap, QWidget *parent)
    : QWidget(parent), _onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(32);
    row->addWidget(leading);
    row->addWidget(makeLabel(title, 16, titleColor), 1);
    makeAccessibleControl(this, QAccessible::MenuItem, title);
}

void ListRow::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(event->key())) {
        _onTap(this);
        return;
    }
    if (moveFocusWithArrow(this, event->key())) {
        return;
    }
    QWidget::keyPressEvent(event);
}

void ListRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFocusRing(painter, this);
}

void ListRow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void ListRow::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ListRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (rect().contains(event->position().toPoint())) {
        _onTap(this);
    }
}

} // namespace siteshell::platform
