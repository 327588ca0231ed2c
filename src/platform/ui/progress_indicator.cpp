/*
 * Paints a turning arc driven by two timers. Showing the widget starts _grace, whose timeout
 * starts the clock and the frame timer; hiding it stops them. The arc is worked out from the clock
 * alone, so a late frame skips ahead and does not slow the turn.
 */
#include "platform/ui/progress_indicator.h"

#include <QPainter>

namespace siteshell::platform {

CircularProgressIndicator::CircularProgressIndicator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loadingIndicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _grace.setSingleShot(true);
    _grace.setInterval(kGraceMs);
    connect(&_grace, &QTimer::timeout, this, [this] {
        _spinning.start();
        _frames.start();
        update();
    });
    _frames.setInterval(kFrameMs);
    connect(&_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void CircularProgressIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _grace.start();
}

void CircularProgressIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    _grace.stop();
    _frames.stop();
    // An invalid clock makes the next show begin with the still arc again.
    _spinning.invalidate();
}

void CircularProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A widget 40 wide gets a circle of 32, which leaves room for the thick pen.
    const int side = qMin(width(), height()) - 8;
    const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setPen(QPen(_color, 4, Qt::SolidLine, Qt::RoundCap));
    constexpr qint64 kTurnMs = 1400;
    // Still, a quarter turn in, until it starts to turn.
    const qint64 elapsed = _spinning.isValid() ? _spinning.elapsed() : kTurnMs / 4;
    // 700 ms give 180 degrees, and with them the longest arc, 60 + 180 = 240.
    const int angle = int(elapsed % kTurnMs * 360 / kTurnMs);
    // The arc grows and shrinks while it turns.
    const int span = 60 + (angle < 180 ? angle : 360 - angle);
    // drawArc counts sixteenths of a degree counterclockwise; the minus signs turn it clockwise.
    painter.drawArc(circle, -angle * 16, -span * 16);
}

} // namespace siteshell::platform
