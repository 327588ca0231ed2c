/*
 * Draws a paragraph and its closing link through a QTextLayout of its own; QLabel's own text stays
 * unset. layOut breaks the lines and caches them with the height and the link's rectangles, for
 * one width at a time. Size hints ask for other widths than the widget's, so painting and hit
 * tests go through layOut(width()) before they use the cache. A click on the link and the keyboard
 * both end in linkActivated.
 */
#include "platform/ui/linked_paragraph.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLine>

#include <algorithm>
#include <cmath>
#include <limits>

namespace siteshell::platform {
namespace {

/// A hair space (about 2 pixels) on either side of the link.
constexpr QChar kHairSpace = QChar(0x200A);

} // namespace

// With a text of 10 characters the first hair space is at index 10 and the link starts at 11. Both
// hair spaces lie outside the link's range, so they are neither underlined nor clickable.
LinkedParagraph::LinkedParagraph(QString text, QString link, QString linkName, QColor linkColor, QWidget *parent)
    : QLabel(parent),
      _text(text + kHairSpace + link + kHairSpace),
      _linkStart(int(text.size()) + 1),
      _linkLength(int(link.size())),
      _linkName(std::move(linkName)),
      _linkColor(linkColor)
{
    setTextFormat(Qt::PlainText);
    setAccessibleName(text + link);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true); // the pointer becomes a hand over the link
    _layout.setText(_text);
    QTextCharFormat linkFormat;
    linkFormat.setForeground(_linkColor);
    linkFormat.setFontUnderline(true);
    _layout.setFormats({QTextLayout::FormatRange{_linkStart, _linkLength, linkFormat}});
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    _layout.setTextOption(option);
}

qreal LinkedParagraph::layOut(qreal width) const
{
    if (width == _laidOutWidth) {
        return _height;
    }
    // The font is read just when the width differs from the cached one, so a change of font has to
    // reset this value.
    _laidOutWidth = width;
    _layout.setFont(font());
    _layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = _layout.createLine(); line.isValid(); line = _layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    _layout.endLayout();
    _height = std::ceil(y);
    _linkRects.clear();
    const int linkEnd = _linkStart + _linkLength;
    for (int index = 0; index < _layout.lineCount(); ++index) {
        const QTextLine line = _layout.lineAt(index);
        // The part of the link on this line: a link over 11 to 20 and a line over 8 to 15 give 11
        // to 15, and the next line, from 15 to 25, gives 15 to 20. A line without any of it ends
        // with from >= to.
        const int from = std::max(_linkStart, line.textStart());
        const int to = std::min(linkEnd, line.textStart() + line.textLength());
        if (from < to) {
            const qreal left = line.cursorToX(from);
            const qreal right = line.cursorToX(to);
            _linkRects.append(QRectF(left, line.y(), right - left, line.height()));
        }
    }
    return _height;
}

QSize LinkedParagraph::sizeHint() const
{
    // One line, as long as the whole text.
    const qreal height = layOut(std::numeric_limits<int>::max() / 2);
    return {int(std::ceil(_layout.lineAt(0).naturalTextWidth())), int(height)};
}

QSize LinkedParagraph::minimumSizeHint() const
{
    // As narrow as the widest word.
    layOut(1);
    qreal widest = 0;
    for (int index = 0; index < _layout.lineCount(); ++index) {
        widest = std::max(widest, _layout.lineAt(index).naturalTextWidth());
    }
    return {int(std::ceil(widest)), fontMetrics().height()};
}

int LinkedParagraph::heightForWidth(int width) const
{
    return int(layOut(width));
}

QList<QRectF> LinkedParagraph::linkRects() const
{
    // The cache may hold the layout of a size hint, so it is brought to the real width before the
    // rectangles are copied.
    layOut(width());
    QList<QRectF> rects = _linkRects;
    for (QRectF &rect : rects) {
        rect.translate(0, top());
    }
    return rects;
}

qreal LinkedParagraph::top() const
{
    // A paragraph of 40 in a widget of 60 starts at 10; one taller than the widget starts at 0, so
    // that its first line stays in view.
    return std::max<qreal>(0, (height() - layOut(width())) / 2);
}

bool LinkedParagraph::isOnLink(QPointF position) const
{
    const QList<QRectF> rects = linkRects();
    return std::any_of(rects.begin(), rects.end(), [position](const QRectF &rect) { return rect.contains(position); });
}

void LinkedParagraph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // Besides the offset, this call lays the text out at the widget's width, so it must come
    // before the drawing and the use of _linkRects below.
    const qreal y = top();
    _layout.draw(&painter, QPointF(0, y));
    if (hasFocus()) {
        painter.setPen(QPen(_linkColor, 1));
        for (const QRectF &rect : std::as_const(_linkRects)) {
            // Half a pixel inwards on each side keeps the one-pixel outline within the link's
            // rectangle.
            painter.drawRect(rect.translated(0, y).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
}

void LinkedParagraph::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // No real width equals -1, so the next call of layOut measures with the new font;
        // updateGeometry then has the parent's layout ask for the hints again.
        _laidOutWidth = -1;
        updateGeometry();
    }
}

void LinkedParagraph::mouseMoveEvent(QMouseEvent *event)
{
    if (isOnLink(event->position())) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
    QLabel::mouseMoveEvent(event);
}

void LinkedParagraph::mousePressEvent(QMouseEvent *event)
{
    _pressedOnLink = event->button() == Qt::LeftButton && isOnLink(event->position());
    // A press beside the link is left unaccepted and goes on to the parent widget.
    event->setAccepted(_pressedOnLink);
}

// The flag is cleared first, whatever the button or place of the release, so one press follows the
// link once at most.
void LinkedParagraph::mouseReleaseEvent(QMouseEvent *event)
{
    // A link is followed where the press began and the release ends, as in a browser.
    const bool follow =
        std::exchange(_pressedOnLink, false) && event->button() == Qt::LeftButton && isOnLink(event->position());
    event->setAccepted(follow);
    if (follow) {
        Q_EMIT linkActivated(_linkName);
    }
}

void LinkedParagraph::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: Q_EMIT linkActivated(_linkName); break;
    default: QLabel::keyPressEvent(event);
    }
}

void LinkedParagraph::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    // The outline around the link depends on the focus, so it has to be drawn anew.
    update();
}

void LinkedParagraph::focusOutEvent(QFocusEvent *event)
{
    QLabel::focusOutEvent(event);
    update();
}

} // namespace siteshell::platform
