/*
 * Implements the layers that lie over a page: a frame with a drawer at its right edge, a modal
 * sheet at the bottom and a short message bar. The drawer and the sheet share a pattern: a scrim
 * reports taps outside, a geometry animation moves the panel, and the focus is recorded on opening
 * and returned on closing. Closing only starts the slide; the hiding or deleting happens when the
 * animation finishes. Message bars take no focus and are replaced by the next one in the same
 * window.
 */
#include "platform/ui/overlays.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/text_button.h"

namespace siteshell::platform {
namespace {

constexpr int kSlideDurationMs = 250;
constexpr int kSheetMaxWidth = 640;

} // namespace

void takeAnswersAfterADelay(QWidget *button)
{
    // The button starts disabled, so a click that lands just as it appears is not taken as an
    // answer. The timer is bound to the button and lapses if it is deleted first.
    button->setEnabled(false);
    QTimer::singleShot(kAnswerDelayMs, button, [button] { button->setEnabled(true); });
}

PointerInterceptor::PointerInterceptor(QWidget *parent) : QWidget(parent)
{
    // Mouse events that children leave unhandled stop here instead of going on to the parent. The
    // handlers below accept presses, releases and wheel turns on the widget itself.
    setAttribute(Qt::WA_NoMousePropagation);
}

void PointerInterceptor::mousePressEvent(QMouseEvent *event) { event->accept(); }
void PointerInterceptor::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
void PointerInterceptor::wheelEvent(QWheelEvent *event) { event->accept(); }

Scrim::Scrim(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("scrim"));
}

void Scrim::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 138)); // black at 54 %
}

void Scrim::mousePressEvent(QMouseEvent *event)
{
    // Accepted before the signal, so that the press does not travel on to the parent behind the
    // scrim.
    event->accept();
    Q_EMIT tapped();
}

// ---- PageFrame ----------------------------------------------------------------------------------

PageFrame::PageFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageFrame"));
    _scrim = new Scrim(this);
    _scrim->hide();
    connect(_scrim, &Scrim::tapped, this, &PageFrame::closeEndDrawer);
    _slide = new QPropertyAnimation(this);
    _slide->setPropertyName("geometry");
    _slide->setDuration(kSlideDurationMs);
    _slide->setEasingCurve(QEasingCurve::OutCubic);
    // One animation serves both directions, so its end looks at _open: after opening nothing
    // happens, after closing the scrim and the drawer are hidden. Stopping a slide midway does not
    // emit finished.
    connect(_slide, &QPropertyAnimation::finished, this, [this] {
        if (!_open) {
            _scrim->hide();
            if (_drawer) {
                _drawer->hide();
            }
        }
    });
}

PageFrame *PageFrame::of(QWidget *widget)
{
    // The search begins with the widget itself, so a frame passed in is returned as it is; null
    // gives null.
    for (QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<PageFrame *>(w)) {
            return frame;
        }
    }
    return nullptr;
}

void PageFrame::setBody(QWidget *body)
{
    _body = body;
    body->setParent(this);
    // The body goes beneath the scrim and the drawer, whichever was added first.
    body->lower();
    layoutChildren();
    // setParent() hides a widget, so it has to be shown again.
    body->show();
}

void PageFrame::setEndDrawer(QWidget *drawer)
{
    // Setting the same drawer again changes nothing, so an open one stays open.
    if (_drawer == drawer) {
        return;
    }
    if (_drawer) {
        // The slide may still be moving the old drawer, so it stops before that drawer is given up
        // for deletion.
        _slide->stop();
        _drawer->removeEventFilter(this);
        _drawer->deleteLater();
    }
    _open = false;
    // The scrim is hidden directly, because a stopped slide never reaches the finished handler. A
    // new drawer always starts closed, and null leaves the frame without one.
    _scrim->hide();
    _drawer = drawer;
    if (_drawer) {
        _drawer->setParent(this);
        _drawer->installEventFilter(this);
        _drawer->hide();
    }
}

QRect PageFrame::drawerGeometry(bool open) const
{
    // A frame narrower than kDrawerWidth is covered completely. Closed, the drawer keeps its size
    // but starts at x = width(), just past the right edge.
    const int width = qMin(kDrawerWidth, this->width());
    return {open ? this->width() - width : this->width(), 0, width, height()};
}

void PageFrame::openEndDrawer()
{
    if (!_drawer || _open) {
        return;
    }
    _open = true;
    _scrim->setGeometry(rect());
    _scrim->show();
    // The scrim is raised first and the drawer after it, which leaves the drawer on top, the scrim
    // under it and the body at the bottom.
    _scrim->raise();
    // Placed outside the frame before it is shown, so it does not appear for a moment at an old
    // position.
    _drawer->setGeometry(drawerGeometry(false));
    _drawer->show();
    _drawer->raise();
    // Has to be read before the drawer takes the focus, as closeEndDrawer() hands the keyboard
    // back to this widget.
    _focusBeforeOpen = QApplication::focusWidget();
    _drawer->setFocus();
    _slide->stop();
    _slide->setTargetObject(_drawer);
    _slide->setStartValue(drawerGeometry(false));
    _slide->setEndValue(drawerGeometry(true));
    _slide->start();
}

void PageFrame::closeEndDrawer()
{
    if (!_drawer || !_open) {
        return;
    }
    // Cleared before the slide starts, because the finished handler reads it to decide whether to
    // hide the drawer.
    _open = false;
    // The keyboard goes back at once, not at the end of the slide, so keys typed meanwhile reach
    // the page.
    returnFocus(_drawer, _focusBeforeOpen);
    _slide->stop();
    _slide->setTargetObject(_drawer);
    // The drawer may be closed while still opening, so it leaves from where it is now rather than
    // from its fully open place.
    _slide->setStartValue(_drawer->geometry());
    _slide->setEndValue(drawerGeometry(false));
    _slide->start();
}

void PageFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void PageFrame::layoutChildren()
{
    if (_body) {
        _body->setGeometry(rect());
    }
    _scrim->setGeometry(rect());
    // A running slide sets the drawer's geometry itself, so the layout keeps out of its way.
    if (_drawer && _slide->state() != QAbstractAnimation::Running) {
        _drawer->setGeometry(drawerGeometry(_open));
    }
}

bool PageFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The filter also sees keys that a child of the drawer ignored, since Qt passes those up to
    // the drawer. Returning true ends the event here.
    if (watched == _drawer && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        closeEndDrawer();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void returnFocus(QWidget *overlay, QWidget *previous)
{
    QWidget *focus = QApplication::focusWidget();
    const bool focusInOverlay = focus && overlay && (focus == overlay || overlay->isAncestorOf(focus));
    // If the user has already clicked into a field outside the overlay, the focus stays in that
    // field. Otherwise it returns to the previous widget or, when there is none, is cleared from
    // the overlay.
    if (previous && (focus == nullptr || focusInOverlay)) {
        previous->setFocus(Qt::OtherFocusReason);
    } else if (focusInOverlay) {
        focus->clearFocus();
    }
}

// ---- ModalBottomSheet ---------------------------------------------------------------------------

ModalBottomSheet *ModalBottomSheet::show(QWidget *anchor, QWidget *content)
{
    auto *sheet = new ModalBottomSheet(anchor->window(), content);
    // The static show() hides the inherited one, so the call is qualified.
    sheet->QWidget::show();
    sheet->raise();
    sheet->_rise->start();
    // Read before setFocus(), so that it names the widget the keyboard came from.
    sheet->_focusBeforeOpen = QApplication::focusWidget();
    sheet->setFocus();
    return sheet;
}

ModalBottomSheet *ModalBottomSheet::of(QWidget *widget)
{
    for (QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto *sheet = qobject_cast<ModalBottomSheet *>(w)) {
            return sheet;
        }
    }
    return nullptr;
}

ModalBottomSheet::ModalBottomSheet(QWidget *window, QWidget *content) : QWidget(window)
{
    setObjectName(QStringLiteral("modalBottomSheet"));
    setGeometry(window->rect());
    setFocusPolicy(Qt::StrongFocus);
    // Resizes of the window reach the sheet through this filter, as no layout manages it.
    window->installEventFilter(this);
    _scrim = new Scrim(this);
    _scrim->setGeometry(rect());
    connect(_scrim, &Scrim::tapped, this, &ModalBottomSheet::dismiss);

    // Created after the scrim and so stacked above it: a tap on the panel does not count as a tap
    // outside.
    _panel = new PointerInterceptor(this);
    _panel->setObjectName(QStringLiteral("modalBottomSheetPanel"));
    _panel->setAutoFillBackground(true);
    QPalette palette = _panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    _panel->setPalette(palette);
    auto *layout = new QVBoxLayout(_panel);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->addWidget(content);

    _rise = new QPropertyAnimation(_panel, "geometry", this);
    _rise->setDuration(kSlideDurationMs);
    _rise->setEasingCurve(QEasingCurve::OutCubic);
    // The content is already in the layout here, so the size hint behind the end position includes
    // it.
    _rise->setStartValue(panelGeometry(false));
    _rise->setEndValue(panelGeometry(true));
    _panel->setGeometry(panelGeometry(false));
}

QRect ModalBottomSheet::panelGeometry(bool shown) const
{
    const int width = qMin(kSheetMaxWidth, this->width());
    // The panel takes its natural height up to 9/16 of the sheet: at a sheet height of 1600 it
    // stops at 900. Both positions share this size, so the slide only moves the panel.
    const int height = qMin(_panel->sizeHint().height(), this->height() * 9 / 16);
    return {(this->width() - width) / 2, shown ? this->height() - height : this->height(), width, height};
}

void ModalBottomSheet::dismiss()
{
    // The sheet lives on while it slides down; this keeps a second tap from restarting the slide
    // and emitting dismissed() again.
    if (_closing) {
        return;
    }
    _closing = true;
    returnFocus(this, _focusBeforeOpen);
    _rise->stop();
    _rise->setStartValue(_panel->geometry());
    _rise->setEndValue(panelGeometry(false));
    // Connected only on closing, so the end of the opening slide does not delete the sheet.
    connect(_rise, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    _rise->start();
    Q_EMIT dismissed();
}

bool ModalBottomSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        _scrim->setGeometry(rect());
        // The target depends on _closing: at the bottom edge for an open sheet, below it for one
        // on its way out.
        _panel->setGeometry(panelGeometry(!_closing));
    }
    return QWidget::eventFilter(watched, event);
}

void ModalBottomSheet::paintEvent(QPaintEvent *) {}

void ModalBottomSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- MessageBar ---------------------------------------------------------------------------------

namespace {

void removeMessages(QWidget *window)
{
    for (MessageBar *old : window->findChildren<MessageBar *>(Qt::FindDirectChildrenOnly)) {
        // The deletion is deferred to the event loop, so hiding is what removes the old bar from
        // view right away.
        old->hide();
        old->deleteLater();
    }
}

} // namespace

MessageBar *MessageBar::show(QWidget *anchor, const QString &text)
{
    QWidget *window = anchor->window();
    removeMessages(window);
    auto *bar = new MessageBar(window, text);
    bar->QWidget::show();
    bar->raise();
    QTimer::singleShot(kDisplayTimeMs, bar, &QObject::deleteLater);
    return bar;
}

MessageBar *MessageBar::showWithAction(QWidget *anchor, const QString &text, const QString &actionText,
                                       std::function<void()> action, std::optional<int> displayTimeMs)
{
    QWidget *window = anchor->window();
    removeMessages(window);
    auto *bar = new MessageBar(window, text);
    // Undoes the constructor's setting, under which clicks would pass through the bar and its
    // button alike.
    bar->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto *button = new TextButton(actionText, bar);
    button->setObjectName(QStringLiteral("messageBarAction"));
    button->setColors(QColor(0xFF80CBC4), Qt::transparent);
    const QSize size = button->sizeHint();
    // Uses the bar's size, which the constructor has already fixed; the button ends 8 pixels from
    // the right edge and is centred vertically.
    button->setGeometry(bar->width() - size.width() - 8, (bar->height() - size.height()) / 2, size.width(), size.height());
    QObject::connect(button, &QPushButton::clicked, bar, [bar, action = std::move(action)] {
        // Hidden before the action runs, which may itself show another message; the deferred
        // deletion keeps this closure alive until the action is done.
        bar->hide();
        bar->deleteLater();
        action();
    });
    takeAnswersAfterADelay(button);
    bar->QWidget::show();
    bar->raise();
    if (displayTimeMs) {
        QTimer::singleShot(*displayTimeMs, bar, &QObject::deleteLater);
    }
    return bar;
}

MessageBar::MessageBar(QWidget *window, QString text) : QWidget(window), _text(std::move(text))
{
    setObjectName(QStringLiteral("messageBar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);
    const int height = 48;
    // The text is measured in the font set above, plus 16 pixels on each side. In a window 1000
    // wide, a text of 400 gives a bar of 432 at x 284; in one 300 wide, the bar is limited to 284.
    const int width = qMin(window->width() - 16, qMax(344, fontMetrics().horizontalAdvance(_text) + 32));
    setGeometry((window->width() - width) / 2, window->height() - height - 8, width, height);
}

void MessageBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(shape, QColor(0xFF323232));
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, _text);
}

} // namespace siteshell::platform
