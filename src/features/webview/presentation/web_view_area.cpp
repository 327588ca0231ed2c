/*
 * Keeps a list of child widgets with a slot for each and, at every resize, forgets the deleted
 * ones and places the others by slot.
 */
#include "features/webview/presentation/web_view_area.h"

#include <QResizeEvent>

namespace siteshell {

void WebViewArea::addOverlay(QWidget *overlay, OverlaySlot slot)
{
    Q_ASSERT(overlay->parentWidget() == this);
    _overlays.append({QPointer<QWidget>(overlay), slot});
}

void WebViewArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _overlays.removeIf([](const auto &overlay) { return overlay.first.isNull(); });
    for (const auto &[overlay, slot] : std::as_const(_overlays)) {
        switch (slot) {
        case OverlaySlot::fill: overlay->setGeometry(rect()); break;
        case OverlaySlot::centred: {
            const QSize size = overlay->sizeHint();
            // A 40 x 40 hint in an 800 x 600 area lands at (380, 280); a hint larger than the area
            // gives negative offsets and overhangs evenly.
            overlay->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
            break;
        }
        case OverlaySlot::placesItself: break;
        }
    }
}

} // namespace siteshell
