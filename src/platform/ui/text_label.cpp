/*
 * Sets fonts and colours on labels, and shortens a one-line label to its width while keeping the
 * whole text in _full.
 */
#include "platform/ui/text_label.h"

namespace siteshell::platform {

void styleLabel(QLabel *label, int pixelSize, std::optional<QColor> color, QFont::Weight weight)
{
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    if (color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *color);
        label->setPalette(palette);
    }
}

QLabel *makeLabel(const QString &text, int pixelSize, std::optional<QColor> color, QFont::Weight weight)
{
    auto *label = new QLabel(text);
    styleLabel(label, pixelSize, color, weight);
    return label;
}

ElidedLabel::ElidedLabel(QString text, Qt::Alignment alignment) : _full(std::move(text))
{
    setAlignment(alignment | Qt::AlignVCenter);
    setMinimumWidth(0);
    // Ignored lets a layout make the label narrower than its text; otherwise a long text would
    // hold its width open and not be shortened.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setText(_full);
}

void ElidedLabel::setFullText(const QString &text)
{
    if (text != _full) {
        _full = text;
        setText(fontMetrics().elidedText(_full, Qt::ElideRight, width()));
    }
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Cut from _full, not from the shown text, so a label that grows gets its ending back.
    setText(fontMetrics().elidedText(_full, Qt::ElideRight, width()));
}

} // namespace siteshell::platform
