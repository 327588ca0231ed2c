#include "platform/ui/progress_indicator.h"

#include <QPainter>

namespace siteshell::platform {

CircularProgressIndicator::CircularProgressIndicator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loadingIndicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _rotation.setStartValue(0);
    _rotation.setEndValue(360);
    _rotation.setDuration(1400);
    _rotation.setLoopCount(-1);
    connect(&_rotation, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void CircularProgressIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _rotation.start();
}

void CircularProgressIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    _rotation.stop();
}

void CircularProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height()) - 8;
    const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setPen(QPen(_color, 4, Qt::SolidLine, Qt::RoundCap));
    const int angle = _rotation.currentValue().toInt();
    // The arc grows and shrinks while it turns.
    const int span = 60 + (angle < 180 ? angle : 360 - angle);
    painter.drawArc(circle, -angle * 16, -span * 16);
}

} // namespace siteshell::platform
