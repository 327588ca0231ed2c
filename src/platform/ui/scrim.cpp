#include "platform/ui/scrim.h"

#include <QMouseEvent>
#include <QPainter>

namespace siteshell::platform {

Scrim::Scrim(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("scrim"));
}

void Scrim::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 138)); // black at 54 %
}

void Scrim::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT tapped();
}

} // namespace siteshell::platform
