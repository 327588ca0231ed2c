#pragma once
// The layer of the widget kit that keeps pointer input over an overlay from reaching the web view.

#include <QWidget>

namespace siteshell::platform {

/// Takes the pointer input over itself, so that nothing beneath it (the web view) sees it.
class PointerInterceptor : public QWidget {
    Q_OBJECT
public:
    explicit PointerInterceptor(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace siteshell::platform
