/*
 * Gives hand-drawn widgets what a standard control has: a role and state for accessibility tools,
 * activation by key, arrow keys that move between siblings, and a focus ring.
 * makeAccessibleControl enters a control in a set and stores its role as a dynamic property, which
 * the accessibility factory and the arrow keys go by. TappableControl uses these helpers but does
 * not register itself, so makeAccessibleControl has to be called for it as well.
 */
#include "platform/ui/tappable_control.h"

#include "platform/ui/theme.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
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
        const QVariant selected = widget()->property(kSelected);
        // A property that was never set means the control cannot be selected at all, while false
        // means it can be but is not.
        if (selected.isValid()) {
            state.selectable = true;
            state.selected = selected.toBool();
        }
        const QVariant expanded = widget()->property(kExpanded);
        if (expanded.isValid()) {
            state.expandable = true;
            state.expanded = expanded.toBool();
            // Expanded and collapsed are separate flags, so both are set, as opposites.
            state.collapsed = !expanded.toBool();
        }
        return state;
    }
};

/// The controls made accessible here, by address. Every object that asks for its accessible
/// interface comes to the factory, also the engine's own items, whose types cannot be seen from
/// our code (the undefined-behaviour sanitizer takes a call on them for a call on no type): the
/// factory looks an object up before it touches it.
QSet<const QObject *> &accessibleControls()
{
    static QSet<const QObject *> controls;
    return controls;
}

QAccessibleInterface *accessibleControlFactory(const QString &, QObject *object)
{
    if (!accessibleControls().contains(object)) {
        // Null leaves the object to the other factories and to Qt's own handling.
        return nullptr;
    }
    // The cast holds because only makeAccessibleControl fills the set, and it takes widgets.
    auto *widget = static_cast<QWidget *>(object);
    const QVariant role = widget->property(kRole);
    return role.isValid() ? new AccessibleControl(widget, QAccessible::Role(role.toInt())) : nullptr;
}

// `changed` marks which flags differ, not their new values. A tool reads those from state(), so
// the property must be stored before this call.
void notifyState(QWidget *control, QAccessible::State changed)
{
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void makeAccessibleControl(QWidget *control, QAccessible::Role role, const QString &name)
{
    // The initialiser of a static runs once, so the factory is installed a single time for all
    // controls.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&accessibleControlFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // A second call for the same control updates its role and name without connecting to destroyed
    // again.
    if (!accessibleControls().contains(control)) {
        accessibleControls().insert(control);
        // A new object may get the address of a deleted one, and a stale entry would make the
        // factory take it for a control. The handler uses only the address, as the widget part is
        // already gone by then.
        QObject::connect(control, &QObject::destroyed, control, [control] { accessibleControls().remove(control); });
    }
    control->setProperty(kRole, int(role));
    control->setAccessibleName(name);
    control->setFocusPolicy(Qt::TabFocus);
}

void setAccessibleSelected(QWidget *control, bool selected)
{
    control->setProperty(kSelected, selected);
    QAccessible::State changed;
    // True here means that the flag changed, also when `selected` is false.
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

// Looks among the siblings for the best control in the arrow's direction. Returns false, with the
// focus unmoved, when the key is no arrow or nothing lies that way, so that the caller can pass
// the key on.
bool moveFocusWithArrow(QWidget *control, int key)
{
    QPoint direction;
    switch (key) {
    case Qt::Key_Left: direction = QPoint(-1, 0); break;
    case Qt::Key_Right: direction = QPoint(1, 0); break;
    case Qt::Key_Up: direction = QPoint(0, -1); break;
    case Qt::Key_Down: direction = QPoint(0, 1); break;
    default: return false;
    }
    QWidget *group = control->parentWidget();
    if (!group) {
        return false;
    }
    const QPoint from = control->geometry().center();
    QWidget *nearest = nullptr;
    int nearestDistance = 0;
    for (QWidget *candidate : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (candidate == control || !candidate->isVisible() || !candidate->property(kRole).isValid()) {
            continue;
        }
        const QPoint offset = candidate->geometry().center() - from;
        const int along = QPoint::dotProduct(offset, direction);
        // The dot product is the distance in the arrow's direction; at zero or less the candidate
        // lies level with the control or behind it.
        if (along <= 0) {
            continue;
        }
        // Staying in the same row (or column) counts more than being close along it.
        const int across = std::abs(offset.x() * direction.y()) + std::abs(offset.y() * direction.x());
        // For Right, a control 100 to the right in the same row scores 100; one 40 to the right
        // but 20 lower scores 40 + 4 * 20 = 120 and loses.
        const int distance = along + 4 * across;
        if (!nearest || distance < nearestDistance) {
            nearest = candidate;
            nearestDistance = distance;
        }
    }
    if (!nearest) {
        return false;
    }
    nearest->setFocus(Qt::TabFocusReason);
    return true;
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
    // The pen reaches 1 to each side of its line, so an inset of 1.5 keeps the ring from being cut
    // off at the edge.
    painter.drawRoundedRect(QRectF(control->rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    painter.restore();
}

// `onTap` must hold a function, as it is called without a check and an empty one throws.
TappableControl::TappableControl(std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), _onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
}

void TappableControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed, wherever the pointer is by then;
    // sliding off before letting go cancels the tap.
    if (rect().contains(event->position().toPoint())) {
        _onTap();
    }
}

void TappableControl::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(event->key())) {
        _onTap();
        return;
    }
    if (moveFocusWithArrow(this, event->key())) {
        return;
    }
    // The base class ignores the key, so it goes on to the parent; this is how Escape gets from a
    // control to a drawer around it.
    QWidget::keyPressEvent(event);
}

void TappableControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFocusRing(painter, this);
}

void TappableControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The ring depends on the focus, so each change of it needs a repaint.
    update();
}

void TappableControl::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace siteshell::platform
