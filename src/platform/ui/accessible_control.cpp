/*
 * Gives controls that paint themselves a role, a name and a selected or expanded state for
 * assistive technology. Role and states live as dynamic properties on the widget:
 * makeAccessibleControl() writes the role, the setters write a state and announce the change, and
 * the interface made by the factory reads them back on each query. Set the role before the
 * control's interface is first asked for, because Qt keeps the interface it has made.
 */
#include "platform/ui/accessible_control.h"

#include "platform/ui/theme.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace siteshell::platform {
namespace {

constexpr char kRole[] = "siteshellAccessibleRole";
constexpr char kSelected[] = "siteshellAccessibleSelected";
constexpr char kExpanded[] = "siteshellAccessibleExpanded";

/// The accessible side of a hand-drawn control: its role, and its selected or expanded state.
class AccessibleControl final : public QAccessibleWidget {
public:
    AccessibleControl(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = true;
        // A property that was never set is invalid, so a control without a selected state is not
        // reported as selectable, while one set to false is selectable but not selected.
        const QVariant selected = widget()->property(kSelected);
        if (selected.isValid()) {
            state.selectable = true;
            state.selected = selected.toBool();
        }
        const QVariant expanded = widget()->property(kExpanded);
        if (expanded.isValid()) {
            state.expandable = true;
            state.expanded = expanded.toBool();
            state.collapsed = !expanded.toBool();
        }
        return state;
    }
};

QAccessibleInterface *accessibleControlFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget) {
        return nullptr;
    }
    const QVariant role = widget->property(kRole);
    // Null leaves the widget to Qt's other factories.
    return role.isValid() ? new AccessibleControl(widget, QAccessible::Role(role.toInt())) : nullptr;
}

void notifyState(QWidget *control, QAccessible::State changed)
{
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void makeAccessibleControl(QWidget *control, QAccessible::Role role, const QString &name)
{
    // A static's initialiser runs once, so the factory is installed once however many controls
    // there are.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&accessibleControlFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    control->setProperty(kRole, int(role));
    control->setAccessibleName(name);
    control->setFocusPolicy(Qt::TabFocus);
}

void setAccessibleSelected(QWidget *control, bool selected)
{
    control->setProperty(kSelected, selected);
    QAccessible::State changed;
    // In the event a set bit names the state that changed, not its new value, so it is true for
    // deselecting too.
    changed.selected = true;
    notifyState(control, changed);
}

void setAccessibleExpanded(QWidget *control, bool expanded)
{
    control->setProperty(kExpanded, expanded);
    QAccessible::State changed;
    changed.expanded = true;
    notifyState(control, changed);
}

bool isActivationKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

void drawFocusRing(QPainter &painter, const QWidget *control)
{
    if (!control->hasFocus()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Theme::of(control).primaryColor, 2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The 2 pixel pen is centred on the outline: inset by 1.5, it covers 0.5 to 2.5 pixels from
    // the edge and is not clipped.
    painter.drawRoundedRect(QRectF(control->rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    painter.restore();
}

} // namespace siteshell::platform
