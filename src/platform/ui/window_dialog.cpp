/*
 * Runs a dialog as a child widget that covers its window, with a card for the title, the content
 * and the buttons. Buttons, Escape and the window's close all end in done(), which takes the first
 * answer, hides the dialog, gives the focus back, stops the loop of a waiting exec() and emits
 * finished. Content and buttons belong in place before exec() or open(), because showing prepares
 * just the buttons present by then. A dialog serves for one answer, as nothing resets _finished.
 */
#include "platform/ui/window_dialog.h"

#include "platform/ui/answer_delay.h"
#include "platform/ui/overlay_slide.h"
#include "platform/ui/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace siteshell::platform {
namespace {

constexpr int kCardWidth = 420;

} // namespace

WindowDialog::WindowDialog(QWidget *window, const QString &title) : PointerInterceptor(window), _window(window)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    hide();
    _card = new QWidget(this);
    _card->setObjectName(QStringLiteral("windowDialogCard"));
    _card->setAttribute(Qt::WA_StyledBackground);
    _card->setAutoFillBackground(true);
    // The selector names the card alone, so the labels and buttons inside it do not inherit the
    // rounded background.
    _card->setStyleSheet(QStringLiteral("#windowDialogCard { background: palette(window); border-radius: 8px; }"));
    auto *column = new QVBoxLayout(_card);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("windowDialogTitle"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.1);
    heading->setFont(bold);
    column->addWidget(heading);
    _content = new QVBoxLayout;
    _content->setSpacing(8);
    column->addLayout(_content);
    _buttons = new QDialogButtonBox;
    column->addWidget(_buttons);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus); // the keys go to the dialog, never to the page beneath
    window->installEventFilter(this);
}

WindowDialog::~WindowDialog()
{
    // Destroyed while exec() waits, the dialog ends the local loop, and exec() learns from its
    // guard that the object is gone.
    if (_loop) {
        _loop->quit();
    }
}

void WindowDialog::addAnswerButtons(const QString &acceptText, const QString &acceptName, const QString &rejectText,
                                    const QString &rejectName)
{
    QPushButton *accept = _buttons->addButton(acceptText, QDialogButtonBox::AcceptRole);
    accept->setObjectName(acceptName);
    accept->setDefault(true);
    accept->setAutoDefault(false);
    _defaultButton = accept;
    if (!rejectText.isEmpty()) {
        _buttons->addButton(rejectText, QDialogButtonBox::RejectRole)->setObjectName(rejectName);
    }
    connect(_buttons, &QDialogButtonBox::accepted, this, [this] { done(accepted); });
    connect(_buttons, &QDialogButtonBox::rejected, this, [this] { done(rejected); });
}

QPushButton *WindowDialog::addButton(const QString &text, const QString &name, int result)
{
    QPushButton *button = _buttons->addButton(text, QDialogButtonBox::ActionRole);
    button->setObjectName(name);
    // A button with ActionRole raises neither accepted nor rejected, so this connection is what
    // ends the dialog with its result.
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    return button;
}

void WindowDialog::showOverWindow()
{
    // Noted before the dialog takes the focus, so that done() can hand it back.
    _previousFocus = QApplication::focusWidget();
    for (QAbstractButton *button : _buttons->buttons()) {
        takeAnswersAfterADelay(button);
    }
    setGeometry(_window ? _window->rect() : QRect());
    show();
    raise();
    // The default button takes the keyboard only once it takes presses.
    if (QWidget *first = _firstFocus ? _firstFocus.data() : nullptr) {
        first->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

int WindowDialog::exec()
{
    _holdsClose = true;
    showOverWindow();
    QEventLoop loop;
    _loop = &loop;
    // The loop runs events of the whole program, and one of them may delete the dialog. After the
    // loop, members may be touched only while this guard holds.
    const QPointer<WindowDialog> alive(this);
    // An answer that came while the dialog was being shown has called quit() on a loop not yet
    // running, which has no effect; entering the loop then would wait for an answer already given.
    if (!_finished) {
        loop.exec(QEventLoop::DialogExec);
    }
    if (alive) {
        _loop = nullptr;
    }
    return alive ? _result : int(rejected);
}

void WindowDialog::open()
{
    _holdsClose = false;
    showOverWindow();
}

void WindowDialog::done(int result)
{
    // Marked before anything else, so a second call, also one caused by hiding or by a handler of
    // finished, changes nothing.
    if (std::exchange(_finished, true)) {
        return;
    }
    _result = result;
    hide();
    returnFocus(this, _previousFocus);
    if (_loop) {
        _loop->quit();
    }
    // Last, as a handler may delete the dialog. It runs before exec() returns, since quit() merely
    // tells the loop to stop.
    Q_EMIT finished(result);
}

bool WindowDialog::event(QEvent *event)
{
    // The window's shortcuts (print, find, zoom) wait while the dialog has the keyboard.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepted, the key arrives as an ordinary key press instead of triggering a shortcut.
        event->accept();
        return true;
    }
    return PointerInterceptor::event(event);
}

bool WindowDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window && !_finished) {
        if (event->type() == QEvent::Resize) {
            setGeometry(_window->rect());
        } else if (event->type() == QEvent::Close) {
            // Set before done(), so that a handler of finished already sees windowClosing() as
            // true.
            _windowClosing = true;
            if (_holdsClose) {
                // The engine waits for this dialog's answer inside the call that showed it: the
                // window (and its page) may go only once that call has returned.
                event->ignore();
                done(rejected);
                return true;
            }
            done(rejected);
        }
    }
    return PointerInterceptor::eventFilter(watched, event);
}

void WindowDialog::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(colors::dialogScrim));
}

void WindowDialog::resizeEvent(QResizeEvent *event)
{
    PointerInterceptor::resizeEvent(event);
    const int width = qMax(0, qMin(kCardWidth, this->width() - 32));
    // Wrapped text gets taller as the card gets narrower, so the height is asked for the width
    // just chosen.
    const int wanted =
        _card->layout()->hasHeightForWidth() ? _card->layout()->totalHeightForWidth(width) : _card->sizeHint().height();
    const int height = qMin(wanted, this->height() - 32);
    // A third of the free height goes above the card: 200 high in a window of 800, it starts at
    // 200. The top stays at 16 or more, half of the 32 kept back above.
    _card->setGeometry((this->width() - width) / 2, qMax(16, (this->height() - height) / 3), width, height);
}

void WindowDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: done(rejected); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // While the default button is disabled, or when there is none, Enter is swallowed without
        // an answer.
        if (_defaultButton && _enterAccepts && _defaultButton->isEnabled()) {
            _defaultButton->click();
        }
        return;
    default: event->accept(); // keys never reach the page beneath
    }
}

bool WindowDialog::focusNextPrevChild(bool next)
{
    // Tab goes round the dialog's own controls, never into the page beneath.
    QList<QWidget *> chain;
    for (QWidget *child : _card->findChildren<QWidget *>()) {
        if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)) {
            chain.append(child);
        }
    }
    if (chain.isEmpty()) {
        // Returning true with nothing to focus still keeps Tab from moving on to the page.
        return true;
    }
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype count = chain.size();
    // Adding count - 1 steps back without going negative: from 0 of 3, (0 + 2) % 3 gives 2, the
    // last. With the focus on the dialog itself, indexOf gives -1 and both directions start at the
    // first control.
    const qsizetype target = at < 0 ? 0 : (at + (next ? 1 : count - 1)) % count;
    chain.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace siteshell::platform
