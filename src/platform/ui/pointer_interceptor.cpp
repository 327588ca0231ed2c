/*
 * Accepts mouse presses, releases and wheel turns and does nothing with them, so that they go no
 * further up the parents.
 */
#include "platform/ui/pointer_interceptor.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace siteshell::platform {

PointerInterceptor::PointerInterceptor(QWidget *parent) : QWidget(parent)
{
    // Mouse events without a handler here stay out of the parent too.
    setAttribute(Qt::WA_NoMousePropagation);
}

void PointerInterceptor::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}
void PointerInterceptor::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
void PointerInterceptor::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

} // namespace siteshell::platform
