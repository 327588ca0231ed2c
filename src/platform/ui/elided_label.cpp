/*
 * Keeps the whole text in _full and gives QLabel the form that fits the present width, worked out
 * again when the text, the elision or the width changes.
 */
#include "platform/ui/elided_label.h"

#include "platform/ui/host_text.h"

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
        showFitting();
    }
}

void ElidedLabel::setElision(Elision elision)
{
    if (elision != _elision) {
        _elision = elision;
        showFitting();
    }
}

QSize ElidedLabel::sizeHint() const
{
    const QSize shown = QLabel::sizeHint();
    // This is what QLabel adds around the text it shows. Added to the full text's width, it gives
    // a hint that does not shrink with the shortened text, so the label can get its room back.
    const int extra = shown.width() - fontMetrics().horizontalAdvance(text());
    return {fontMetrics().horizontalAdvance(_full) + extra, shown.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showFitting();
}

void ElidedLabel::showFitting()
{
    setText(_elision == Elision::hostStart ? elidedHost(_full, fontMetrics(), width())
                                           : fontMetrics().elidedText(_full, Qt::ElideRight, width()));
}

} // namespace siteshell::platform
