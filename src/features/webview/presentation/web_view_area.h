#pragma once
// The web view area: the page with the overlays stacked above it.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace siteshell {

/// Where an overlay over the page sits in the web view area.
enum class OverlaySlot {
    /// Covers the whole area (the page itself, a view in its place).
    fill,
    /// Keeps its own size, in the middle of the area.
    centred,
    /// Places itself (the area leaves its geometry alone).
    placesItself,
};

/// Holds the page and its overlays, each in the slot it was added with; each later one lies above.
class WebViewArea final : public QWidget {
public:
    using QWidget::QWidget;

    /// Puts `overlay` (a child of the area) into `slot`; it is placed at the area's next resize.
    void addOverlay(QWidget *overlay, OverlaySlot slot);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<std::pair<QPointer<QWidget>, OverlaySlot>> _overlays;
};

} // namespace siteshell
