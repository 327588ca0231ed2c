#include "platform/ui/covered_page.h"

#include <QEvent>
#include <QPainterPath>
#include <QWidget>

namespace siteshell::platform {
namespace {

/// The pixels of `shape` at `size`. A mask has no partial pixels, so rounded corners are drawn
/// without smoothing: a smoothed edge would blend with the page, which no longer draws there.
QRegion regionOf(CoverShape shape, int radius, QSize size)
{
    const QRect bounds(QPoint(0, 0), size);
    if (shape == CoverShape::rectangle || radius <= 0 || bounds.isEmpty()) {
        return bounds;
    }
    QPainterPath path;
    // The square bottom of a rounded top lies below the widget and is cut off by its bounds.
    const QRectF rounded = shape == CoverShape::roundedTop ? QRectF(bounds).adjusted(0, 0, 0, radius) : bounds;
    path.addRoundedRect(rounded, radius, radius);
    return QRegion(path.toFillPolygon().toPolygon()) & bounds;
}

bool changesCoverage(QEvent::Type type)
{
    return type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move || type == QEvent::Resize;
}

} // namespace

CoveredPage::CoveredPage(QWidget *page) : QObject(page), _page(page)
{
    page->installEventFilter(this);
}

CoveredPage *CoveredPage::of(QWidget *page)
{
    if (auto *existing = page->findChild<CoveredPage *>(Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new CoveredPage(page);
}

void CoveredPage::addCover(QWidget *cover, CoverShape shape, int radius)
{
    _covers.append({cover, shape, radius});
    fitMask(_covers.last());
    cover->installEventFilter(this);
    // A cover deleted while shown sends no hide event.
    connect(cover, &QObject::destroyed, this, [this](QObject *gone) {
        _covers.removeIf([gone](const Cover &cover) { return cover.widget.isNull() || cover.widget == gone; });
        cutOut();
    });
    cutOut();
}

bool CoveredPage::eventFilter(QObject *watched, QEvent *event)
{
    if (changesCoverage(event->type())) {
        for (const Cover &cover : std::as_const(_covers)) {
            if (cover.widget == watched && event->type() == QEvent::Resize) {
                fitMask(cover);
            }
        }
        cutOut();
    }
    return false;
}

void CoveredPage::fitMask(const Cover &cover) const
{
    if (cover.shape != CoverShape::rectangle && cover.widget) {
        cover.widget->setMask(regionOf(cover.shape, cover.radius, cover.widget->size()));
    }
}

void CoveredPage::cutOut()
{
    QRegion hidden;
    QWidget *window = _page->window();
    for (const Cover &cover : std::as_const(_covers)) {
        QWidget *widget = cover.widget;
        if (widget == nullptr || widget->isHidden() || widget->window() != window) {
            continue;
        }
        // The shape was given to the cover as its mask when it took its size.
        const QRegion shape = cover.shape == CoverShape::rectangle ? QRegion(widget->rect()) : widget->mask();
        hidden += shape.translated(_page->mapFrom(window, widget->mapTo(window, QPoint(0, 0))));
    }
    hidden &= _page->rect();
    if (hidden == _hidden && _page->size() == _maskedSize) {
        return;
    }
    _hidden = hidden;
    _maskedSize = _page->size();
    if (hidden.isEmpty()) {
        _page->clearMask();
    } else {
        _page->setMask(QRegion(_page->rect()) - hidden);
    }
}

} // namespace siteshell::platform
