/*
 * Keeps a body stretched over the frame and slides an optional drawer over it from the right edge,
 * with a scrim between the two. _open holds the wanted state and changes at once, while the slide
 * catches up; a closed drawer and its scrim are hidden when the slide has finished. A drawer has
 * to be set before it can be opened.
 */
#include "platform/ui/page_frame.h"

#include "platform/nearest_ancestor.h"
#include "platform/ui/overlay_slide.h"
#include "platform/ui/scrim.h"

#include <QKeyEvent>

namespace siteshell::platform {

PageFrame::PageFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageFrame"));
    _scrim = new Scrim(this);
    _scrim->hide();
    connect(_scrim, &Scrim::tapped, this, &PageFrame::closeEndDrawer);
    _slide = new OverlaySlide(this);
    // The signal also comes at the end of an opening slide, so _open tells which way it went.
    connect(_slide, &QPropertyAnimation::finished, this, [this] {
        if (!_open) {
            _scrim->hide();
            if (_drawer) {
                _drawer->hide();
            }
        }
    });
}

PageFrame *PageFrame::of(QWidget *widget)
{
    return nearestAncestor<PageFrame>(widget);
}

void PageFrame::setBody(QWidget *body)
{
    _body = body;
    body->setParent(this);
    // A newly added child lies on top, so without this a body set late would cover the drawer.
    body->lower();
    layoutChildren();
    body->show();
}

void PageFrame::setEndDrawer(QWidget *drawer)
{
    if (_drawer == drawer) {
        return;
    }
    if (_drawer) {
        _slide->stop();
        _drawer->removeEventFilter(this);
        // Deleted later, so that a handler inside the old drawer can make this call and still
        // return.
        _drawer->deleteLater();
    }
    _open = false;
    _scrim->hide();
    _drawer = drawer;
    if (_drawer) {
        _drawer->setParent(this);
        _drawer->installEventFilter(this);
        _drawer->hide();
    }
}

QRect PageFrame::drawerGeometry(bool open) const
{
    // In a frame 800 wide the drawer opens at x = 496 and waits closed at x = 800; in one 200 wide
    // it shrinks to 200 and opens at x = 0.
    const int width = qMin(kDrawerWidth, this->width());
    return {open ? this->width() - width : this->width(), 0, width, height()};
}

void PageFrame::openEndDrawer()
{
    if (!_drawer || _open) {
        return;
    }
    _open = true;
    _scrim->setGeometry(rect());
    _scrim->show();
    _scrim->raise();
    _drawer->setGeometry(drawerGeometry(false));
    _drawer->show();
    _drawer->raise();
    _slide->slideIn(_drawer, _drawer, drawerGeometry(false), drawerGeometry(true));
}

void PageFrame::closeEndDrawer()
{
    if (!_drawer || !_open) {
        return;
    }
    _open = false;
    _slide->slideOut(_drawer, _drawer, drawerGeometry(false));
}

void PageFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void PageFrame::layoutChildren()
{
    if (_body) {
        _body->setGeometry(rect());
    }
    _scrim->setGeometry(rect());
    // A running slide moves the drawer itself; placing it here would make it jump.
    if (_drawer && _slide->state() != QAbstractAnimation::Running) {
        _drawer->setGeometry(drawerGeometry(_open));
    }
}

bool PageFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Keys that a widget inside the drawer ignores travel up to the drawer, so a filter on the
    // drawer alone is enough.
    if (watched == _drawer && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        closeEndDrawer();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace siteshell::platform
