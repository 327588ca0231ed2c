/*
 * Animates a panel's geometry and moves the keyboard focus along with it. Taking the focus records
 * its earlier holder, and sliding out hands it back before the panel moves. Each slide stops the
 * running one and sets a new target and range.
 */
#include "platform/ui/overlay_slide.h"

#include <QApplication>

namespace siteshell::platform {

void returnFocus(QWidget *overlay, QWidget *previous)
{
    QWidget *focus = QApplication::focusWidget();
    const bool focusInOverlay = focus && overlay && (focus == overlay || overlay->isAncestorOf(focus));
    // Focus that has moved to a widget outside the overlay is left there. With no previous widget,
    // focus inside the overlay is only cleared.
    if (previous && (focus == nullptr || focusInOverlay)) {
        previous->setFocus(Qt::OtherFocusReason);
    } else if (focusInOverlay) {
        focus->clearFocus();
    }
}

OverlaySlide::OverlaySlide(QObject *parent) : QPropertyAnimation(parent)
{
    setPropertyName("geometry");
    setDuration(kDurationMs);
    setEasingCurve(QEasingCurve::OutCubic);
}

void OverlaySlide::takeFocus(QWidget *overlay)
{
    // Recorded before setFocus(), which would otherwise make the overlay its own predecessor.
    _focusBefore = QApplication::focusWidget();
    overlay->setFocus();
}

void OverlaySlide::slideIn(QWidget *overlay, QWidget *panel, const QRect &from, const QRect &to)
{
    takeFocus(overlay);
    slide(panel, from, to);
}

void OverlaySlide::slideOut(QWidget *overlay, QWidget *panel, const QRect &to)
{
    returnFocus(overlay, _focusBefore);
    // Starting from the current geometry keeps a panel caught halfway in from jumping.
    slide(panel, panel->geometry(), to);
}

void OverlaySlide::slide(QWidget *panel, const QRect &from, const QRect &to)
{
    stop();
    setTargetObject(panel);
    setStartValue(from);
    setEndValue(to);
    start();
}

} // namespace siteshell::platform
