/*
 * Stacks question bars at the top of a window and gives out the answer of each through a signal,
 * which answerOf turns into something a coroutine can wait for. A button press takes the bar out
 * of the window, moves the others up and then emits; a bar destroyed before that emits an empty
 * answer. _answered guards both ways, so that a bar answers once. The window's direct children are
 * the only record of which bars there are and in what order.
 */
#include "platform/ui/question_bar.h"

#include "platform/ui/answer_delay.h"
#include "platform/ui/host_text.h"
#include "platform/ui/text_button.h"
#include "platform/ui/theme.h"

#include <QCheckBox>
#include <QCoro/QCoroSignal>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <optional>

namespace siteshell::platform {
namespace {

constexpr int kMaxWidth = 560;
constexpr int kMargin = 8;

} // namespace

QuestionBar *QuestionBar::show(QWidget *anchor, const QString &text, const QList<Button> &buttons,
                               const QString &checkBoxText)
{
    QWidget *window = anchor->window();
    auto *bar = new QuestionBar(window, text, buttons, checkBoxText);
    placeAll(window);
    bar->QWidget::show();
    bar->raise();
    return bar;
}

QuestionBar *QuestionBar::waiting(QWidget *anchor, const QString &key)
{
    const QList<QuestionBar *> bars = anchor->window()->findChildren<QuestionBar *>(Qt::FindDirectChildrenOnly);
    for (QuestionBar *bar : bars) {
        // An empty key matches nothing, so bars without a key are not shared.
        if (!bar->_answered && !key.isEmpty() && bar->_key == key) {
            return bar;
        }
    }
    return nullptr;
}

QCoro::Task<QuestionBar::Answer> QuestionBar::answerOf(QPointer<QuestionBar> bar)
{
    if (!bar) {
        co_return Answer{};
    }
    // The result is empty when the bar goes without a signal; that too becomes an empty answer.
    const std::optional<Answer> answer = co_await qCoro(bar.data(), &QuestionBar::answered);
    co_return answer.value_or(Answer{});
}

QuestionBar::QuestionBar(QWidget *window, const QString &text, const QList<Button> &buttons,
                         const QString &checkBoxText)
    : QWidget(window), _text(text)
{
    setObjectName(QStringLiteral("questionBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 8, 8);
    column->setSpacing(8);
    _label = new QLabel(text);
    _label->setObjectName(QStringLiteral("questionText"));
    _label->setWordWrap(true);
    // Otherwise the label would guess, and text that looks like markup would be rendered as such.
    _label->setTextFormat(Qt::PlainText);
    _label->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
    column->addWidget(_label);
    if (!checkBoxText.isEmpty()) {
        _checkBox = new QCheckBox(checkBoxText);
        _checkBox->setObjectName(QStringLiteral("questionCheckBox"));
        _checkBox->setStyleSheet(QStringLiteral("color: white;"));
        // A click on the box leaves the keyboard where it was.
        _checkBox->setFocusPolicy(Qt::TabFocus);
        column->addWidget(_checkBox);
    }
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (const Button &button : buttons) {
        auto *widget = new TextButton(button.text);
        widget->setObjectName(button.id);
        widget->setColors(QColor::fromRgba(colors::actionOnDark), Qt::transparent);
        // The id is copied because `button` refers to the caller's list, which may be gone by the
        // time of the click.
        connect(widget, &QPushButton::clicked, this, [this, id = button.id] { answer(id); });
        takeAnswersAfterADelay(widget);
        row->addWidget(widget);
    }
    column->addLayout(row);
    // The bar is not told of its window's resizes, so it watches for them to place itself again.
    window->installEventFilter(this);
}

QuestionBar::~QuestionBar()
{
    if (!_answered) {
        _answered = true;
        // The connections still stand at this point, so a waiting answerOf gets its result when
        // the window takes the bar down with it.
        Q_EMIT answered(Answer{});
    }
}

QString QuestionBar::text() const
{
    return _label->text();
}

void QuestionBar::setText(const QString &text)
{
    _text = text;
    showText();
    placeAll(window());
}

void QuestionBar::setHosts(const QStringList &hosts)
{
    _hosts = hosts;
    showText();
    placeAll(window());
}

void QuestionBar::showText()
{
    _label->ensurePolished(); // its style sheet sets the font the hosts are measured in
    // Starts from the full _text each time, not from what the label shows, so repeated calls do
    // not shorten a shortened text.
    const QString shown = withHostsShortened(_text, _hosts, _label->fontMetrics());
    _label->setText(shown);
    _label->setToolTip(shown == _text ? QString() : _text);
    _label->setAccessibleName(_text);
}

void QuestionBar::answer(const QString &button)
{
    // Only the first press counts; a later one finds the flag set.
    if (std::exchange(_answered, true)) {
        return;
    }
    hide();
    // Out of the window at once, so that the questions below move up.
    QWidget *window = this->window();
    // `window` had to be read before this: without a parent, window() would return the bar itself.
    setParent(nullptr);
    placeAll(window);
    deleteLater();
    // Emitted last, when the stack is in order again; deleteLater keeps the bar alive while the
    // receivers run.
    Q_EMIT answered(Answer{button, _checkBox && _checkBox->isChecked()});
}

void QuestionBar::placeAll(QWidget *window)
{
    int top = kMargin;
    for (QuestionBar *bar : window->findChildren<QuestionBar *>(Qt::FindDirectChildrenOnly)) {
        if (bar->_answered) {
            continue;
        }
        // A window 1000 wide gives a bar of 560 at x = 220, one 400 wide a bar of 384 at x = 8.
        // With a first bar 100 high, the second starts at 8 + 100 + 8 = 116.
        const int width = qMin(kMaxWidth, window->width() - 2 * kMargin);
        const int height =
            bar->layout()->heightForWidth(width) > 0 ? bar->layout()->heightForWidth(width) : bar->sizeHint().height();
        bar->setGeometry((window->width() - width) / 2, top, width, height);
        // Raising moves a bar to the end of the window's children. Since the bars are raised in
        // turn, their order among themselves stays the same.
        bar->raise();
        top += height + kMargin;
    }
}

bool QuestionBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        placeAll(parentWidget());
    }
    return QWidget::eventFilter(watched, event);
}

void QuestionBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(shape, QColor::fromRgba(colors::darkBar));
}

} // namespace siteshell::platform
