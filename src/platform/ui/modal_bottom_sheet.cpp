/*
 * Lays a sheet over the whole window, with a scrim that catches taps outside and a white panel
 * that slides up from the bottom edge. The constructor builds the children and prepares the slide;
 * show() starts it and takes the keyboard. A tap on the scrim or Escape leads to dismiss(), which
 * slides the panel down and deletes the sheet when the slide ends.
 */
#include "platform/ui/modal_bottom_sheet.h"

#include "platform/nearest_ancestor.h"
#include "platform/ui/overlay_slide.h"
#include "platform/ui/pointer_interceptor.h"
#include "platform/ui/scrim.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace siteshell::platform {
namespace {

constexpr int kSheetMaxWidth = 640;

} // namespace

ModalBottomSheet *ModalBottomSheet::show(QWidget *anchor, QWidget *content)
{
    auto *sheet = new ModalBottomSheet(anchor->window(), content);
    sheet->QWidget::show();
    sheet->raise();
    // The start and end were set in the constructor, so the slide can simply start here.
    sheet->_rise->start();
    sheet->_rise->takeFocus(sheet);
    return sheet;
}

ModalBottomSheet *ModalBottomSheet::of(QWidget *widget)
{
    return nearestAncestor<ModalBottomSheet>(widget);
}

ModalBottomSheet::ModalBottomSheet(QWidget *window, QWidget *content) : QWidget(window)
{
    setObjectName(QStringLiteral("modalBottomSheet"));
    setGeometry(window->rect());
    setFocusPolicy(Qt::StrongFocus);
    // The sheet is not in a layout, so it watches the window to follow its size.
    window->installEventFilter(this);
    _scrim = new Scrim(this);
    _scrim->setGeometry(rect());
    connect(_scrim, &Scrim::tapped, this, &ModalBottomSheet::dismiss);

    _panel = new PointerInterceptor(this);
    _panel->setObjectName(QStringLiteral("modalBottomSheetPanel"));
    _panel->setAutoFillBackground(true);
    QPalette palette = _panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    _panel->setPalette(palette);
    auto *layout = new QVBoxLayout(_panel);
    layout->setContentsMargins(0, 8, 0, 8);
    // The layout makes the content a child of the panel, so it is deleted with the sheet. It must
    // be added before panelGeometry() reads the panel's size hint.
    layout->addWidget(content);

    // The rise's end is measured now, before the sheet shows.
    _rise = new OverlaySlide(this);
    _rise->setTargetObject(_panel);
    _rise->setStartValue(panelGeometry(false));
    _rise->setEndValue(panelGeometry(true));
    _panel->setGeometry(panelGeometry(false));
}

QRect ModalBottomSheet::panelGeometry(bool shown) const
{
    const int width = qMin(kSheetMaxWidth, this->width());
    // In a window of 1000 by 800 the panel is 640 wide at x 180 and at most 450 high. At that
    // height its top is at 350 when shown and at 800, just below the edge, when not.
    const int height = qMin(_panel->sizeHint().height(), this->height() * 9 / 16);
    return {(this->width() - width) / 2, shown ? this->height() - height : this->height(), width, height};
}

void ModalBottomSheet::dismiss()
{
    // Further taps or Escape presses during the slide do nothing, so dismissed() is emitted once.
    if (_closing) {
        return;
    }
    _closing = true;
    _rise->slideOut(this, _panel, panelGeometry(false));
    // Deletion waits for the slide to end, whereas dismissed() is emitted as it begins, with the
    // sheet still alive.
    connect(_rise, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    Q_EMIT dismissed();
}

bool ModalBottomSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        _scrim->setGeometry(rect());
        // A closing panel is placed below the edge, so that a resize does not bring it back up.
        _panel->setGeometry(panelGeometry(!_closing));
    }
    return QWidget::eventFilter(watched, event);
}

void ModalBottomSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace siteshell::platform
