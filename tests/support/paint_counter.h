#pragma once
// Counts the paint events that one widget receives.

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace siteshell::testing {

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace siteshell::testing
