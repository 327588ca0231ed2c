/*
 * Draws a flat push button by hand: QPushButton keeps the text, the clicks and the pressed state,
 * while the size hint and the look come from here. Each paint asks for the colours anew, the
 * button's own first and the theme's otherwise, so the setters just store values and request a
 * repaint or a new layout.
 */
#include "platform/ui/text_button.h"

#include "platform/ui/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace siteshell::platform {
namespace {
constexpr int kCornerRadius = 4;
constexpr int kMinimumHeight = 36;
constexpr int kMinimumWidth = 64;
} // namespace

TextButton::TextButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click leaves the keyboard where it was (with the page).
    setFocusPolicy(Qt::TabFocus);
    setFlat(true);
}

void TextButton::setColors(QColor foreground, QColor background)
{
    _foreground = foreground;
    _background = background;
    update();
}

void TextButton::setShape(QMargins padding, bool stadium)
{
    _padding = padding;
    _stadium = stadium;
    // The padding counts in sizeHint(), so the layout has to ask for it again; update() alone
    // would repaint at the old size.
    updateGeometry();
    update();
}

QColor TextButton::foregroundColor() const
{
    return _foreground.value_or(Theme::of(this).textButtonForeground);
}
QColor TextButton::backgroundColor() const
{
    return _background.value_or(Theme::of(this).textButtonBackground);
}

QSize TextButton::sizeHint() const
{
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text());
    const QSize padded(textSize.width() + _padding.left() + _padding.right(),
                       textSize.height() + _padding.top() + _padding.bottom());
    // Text of 20 by 16 with the default padding makes 44 by 32, raised here to 64 by 36; a stadium
    // stays at 44 by 32.
    return _stadium ? padded : QSize(qMax(kMinimumWidth, padded.width()), qMax(kMinimumHeight, padded.height()));
}

void TextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = _stadium ? height() / 2.0 : kCornerRadius;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, backgroundColor());
    if (isDown() || underMouse()) {
        QColor overlay = foregroundColor();
        overlay.setAlphaF(isDown() ? 0.12F : 0.08F);
        painter.fillPath(shape, overlay);
    }
    QColor foreground = foregroundColor();
    if (!isEnabled()) {
        foreground.setAlphaF(0.38F);
    }
    painter.setPen(foreground);
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(foreground, 2));
        painter.setBrush(Qt::NoBrush);
        // The ring lies 3 pixels inside the edge, so its radius is 3 less to run parallel: 4
        // becomes 1. A stadium less than 6 high would otherwise go below zero.
        const double ringRadius = std::max(0.0, radius - 3);
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), ringRadius, ringRadius);
    }
}

} // namespace siteshell::platform
