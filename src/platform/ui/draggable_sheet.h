#pragma once
// A sheet anchored to the bottom of an area, sized as a fraction of it, that can be dragged and
// moved by its controller.

#include <QEasingCurve>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QScrollArea;

namespace siteshell::platform {

class DraggableSheet;

/// Reads the sheet's size and moves it with an animation.
class DraggableSheetController : public QObject {
    Q_OBJECT
public:
    explicit DraggableSheetController(QObject *parent = nullptr);

    /// The current size as a fraction of the area (0 when no sheet is attached).
    double size() const;
    void animateTo(double size, int durationMs, QEasingCurve curve);

private:
    friend class DraggableSheet;
    DraggableSheet *_sheet = nullptr;
    QVariantAnimation _animation;
};

class DraggableSheet : public QWidget {
    Q_OBJECT
public:
    /// Lies over `area` (its parent), anchored to the bottom edge.
    DraggableSheet(QWidget *area, DraggableSheetController *controller);
    ~DraggableSheet() override;

    void setContent(QWidget *content);
    void setSizeLimits(double minimum, double maximum);
    double maximumSize() const { return _maximum; }
    double size() const { return _size; }
    /// Sets the size at once, kept within the limits.
    void setSheetSize(double size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyGeometry();

    QPointer<DraggableSheetController> _controller;
    QScrollArea *_scroll;
    double _size = 0;
    double _minimum = 0;
    double _maximum = 1;
    int _dragStartY = 0;
    double _dragStartSize = 0;
    bool _dragging = false;
};

} // namespace siteshell::platform
