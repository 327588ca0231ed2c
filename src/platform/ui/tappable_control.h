#pragma once
// Controls of the widget kit that are drawn by hand (bar entries, sheet tiles, drawer rows): a
// role, a name and a state for screen readers (AT-SPI, UI Automation), keyboard focus with a
// visible ring, and Enter or Space to activate.

#include <QAccessible>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

namespace siteshell::platform {

/// Gives `control` a role and a name for screen readers and makes it reachable with Tab.
void makeAccessibleControl(QWidget *control, QAccessible::Role role, const QString &name);

/// The selected state of a tab-like control (a bar entry), announced with it.
void setAccessibleSelected(QWidget *control, bool selected);

/// The expanded state of a control that opens more (the bar's "More").
void setAccessibleExpanded(QWidget *control, bool expanded);

/// Whether `key` activates a focused control (Enter, Return or Space).
bool isActivationKey(int key);

/// Moves the focus from `control` to the nearest control of its group (the controls made with
/// makeAccessibleControl that share its parent) in the direction of an arrow key. Returns whether
/// `key` was an arrow key with a control in that direction.
bool moveFocusWithArrow(QWidget *control, int key);

/// Draws the focus ring of a control that has the keyboard focus (in the theme's colour).
void drawFocusRing(QPainter &painter, const QWidget *control);

/// A hand-drawn control that a click anywhere on it, Enter or Space runs; the arrow keys move the
/// focus within its group, and it draws its focus ring.
class TappableControl : public QWidget {
public:
    explicit TappableControl(std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::function<void()> _onTap;
};

} // namespace siteshell::platform
