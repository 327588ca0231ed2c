/*
 * Fills its area with one colour of the theme and reports a mouse press, not its release, as a
 * tap.
 */
#include "platform/ui/scrim.h"

#include "platform/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace siteshell::platform {

Scrim::Scrim(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("scrim"));
}

void Scrim::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(colors::scrim));
}

void Scrim::mousePressEvent(QMouseEvent *event)
{
    // An accepted press does not go on to the parent.
    event->accept();
    Q_EMIT tapped();
}

} // namespace siteshell::platform
