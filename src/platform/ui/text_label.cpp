#include "platform/ui/text_label.h"

#include <QLabel>

namespace siteshell::platform {

QLabel *makeLabel(const QString &text, int pixelSize, std::optional<QColor> color, QFont::Weight weight)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    if (color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *color);
        label->setPalette(palette);
    }
    return label;
}

} // namespace siteshell::platform
