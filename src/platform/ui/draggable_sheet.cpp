/*
 * Keeps a panel on the bottom edge of its parent, its height held as a fraction of the parent's.
 * Drags, the controller's animation and new limits go through setSheetSize, which clamps the
 * fraction and has applyGeometry turn it into pixels. A resize of the parent calls applyGeometry
 * alone, so the fraction stays as it was. The sheet enters itself in the controller when built and
 * takes itself out when destroyed, so the controller may outlive it.
 */
#include "platform/ui/draggable_sheet.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace siteshell::platform {

DraggableSheetController::DraggableSheetController(QObject *parent) : QObject(parent)
{
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (_sheet) {
            _sheet->setSheetSize(value.toDouble());
        }
    });
}

double DraggableSheetController::size() const
{
    return _sheet ? _sheet->size() : 0;
}

void DraggableSheetController::animateTo(double size, int durationMs, QEasingCurve curve)
{
    if (!_sheet) {
        return;
    }
    // The new run starts from the size the sheet has now, so a call in the middle of a move goes
    // on from there without a jump.
    _animation.stop();
    _animation.setStartValue(_sheet->size());
    _animation.setEndValue(size);
    _animation.setDuration(durationMs);
    _animation.setEasingCurve(curve);
    _animation.start();
}

DraggableSheet::DraggableSheet(QWidget *area, DraggableSheetController *controller)
    : QWidget(area), _controller(controller)
{
    setObjectName(QStringLiteral("draggableSheet"));
    _controller->_sheet = this;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    _scroll->viewport()->installEventFilter(this);
    layout->addWidget(_scroll);
    area->installEventFilter(this);
    // The size is still 0, so the sheet stays hidden until a size or a minimum above 0 is set.
    applyGeometry();
}

DraggableSheet::~DraggableSheet()
{
    // A sheet built later with the same controller has taken the pointer over; its attachment and
    // animation are then left alone.
    if (_controller && _controller->_sheet == this) {
        _controller->_sheet = nullptr;
        _controller->_animation.stop();
    }
}

void DraggableSheet::setContent(QWidget *content)
{
    // The old content may be handling the tap that asked for new content: delete it later.
    if (QWidget *old = _scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    _scroll->setWidget(content);
}

void DraggableSheet::setSizeLimits(double minimum, double maximum)
{
    _minimum = minimum;
    // qBound needs a maximum that is not below the minimum.
    _maximum = qMax(minimum, maximum);
    // Limits of 0.3 to 0.9 lift a sheet of size 0 to 0.3 at once.
    setSheetSize(_size);
}

void DraggableSheet::setSheetSize(double size)
{
    _size = qBound(_minimum, size, _maximum);
    applyGeometry();
}

void DraggableSheet::applyGeometry()
{
    QWidget *area = parentWidget();
    // An area 800 pixels high at size 0.35 gives a height of 280 and a top edge at 520.
    const int height = qRound(area->height() * _size);
    setGeometry(0, area->height() - height, area->width(), height);
    setVisible(height > 0);
    raise();
}

bool DraggableSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        applyGeometry();
    } else if (watched == _scroll->viewport()) {
        // Dragging the panel moves the sheet; once it is at its largest, it scrolls the content.
        QScrollBar *bar = _scroll->verticalScrollBar();
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            _dragging = true;
            // Global coordinates, because the sheet moves under the pointer while it is dragged
            // and local ones would move with it.
            _dragStartY = qRound(mouse->globalPosition().y());
            _dragStartSize = _size;
            break;
        }
        case QEvent::MouseMove: {
            if (!_dragging) {
                break;
            }
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const int dy = qRound(mouse->globalPosition().y()) - _dragStartY;
            // Upward movement makes dy negative and the sheet larger: from 0.5 in an area of 800,
            // 200 pixels up gives 0.75.
            const double wanted = _dragStartSize - double(dy) / qMax(1, parentWidget()->height());
            if (wanted > _maximum) {
                // The part beyond the maximum becomes scrolling: 0.75 wanted with a maximum of 0.6
                // scrolls by 0.15 * 800 = 120 pixels. The drag then starts anew from here, or the
                // next move would scroll those 120 pixels again.
                bar->setValue(bar->value() + qRound((wanted - _maximum) * parentWidget()->height()));
                _dragStartY = qRound(mouse->globalPosition().y());
                _dragStartSize = _maximum;
            }
            setSheetSize(wanted);
            return true;
        }
        case QEvent::MouseButtonRelease: _dragging = false; break;
        case QEvent::Wheel:
            bar->setValue(bar->value() - static_cast<QWheelEvent *>(event)->angleDelta().y() / 2);
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace siteshell::platform
