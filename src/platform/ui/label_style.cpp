/*
 * Sets fonts and colours on copies of the label's own font and palette, so their other properties
 * are kept.
 */
#include "platform/ui/label_style.h"

namespace siteshell::platform {

void styleLabel(QLabel *label, int pixelSize, std::optional<QColor> color, QFont::Weight weight)
{
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    // Without a colour no palette is set, and the label goes on taking its text colour from its
    // surroundings.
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

} // namespace siteshell::platform
