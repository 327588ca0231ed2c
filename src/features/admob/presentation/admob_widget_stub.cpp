/*
 * Fills the slot with the child alone, without margins or spacing.
 */
#include "features/admob/presentation/admob_widget_stub.h"

#include <QVBoxLayout>

namespace siteshell {

AdmobWidget::AdmobWidget(QWidget *child, QWidget *parent) : IAdmobWidget(parent), _child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Adding the child to the layout makes this widget its parent and owner; _child merely points
    // to it.
    layout->addWidget(child);
}

} // namespace siteshell
