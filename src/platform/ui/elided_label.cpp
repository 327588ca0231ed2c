#include "platform/ui/elided_label.h"

namespace siteshell::platform {

ElidedLabel::ElidedLabel(QString text, Qt::Alignment alignment) : _full(std::move(text))
{
    setAlignment(alignment | Qt::AlignVCenter);
    setMinimumWidth(0);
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
    setText(fontMetrics().elidedText(_full, Qt::ElideRight, width()));
}

} // namespace siteshell::platform
