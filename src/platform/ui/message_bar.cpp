/*
 * Builds a one-line message widget as a direct child of the anchor's window and places it near the
 * bottom edge. Both kinds of message first remove earlier bars, then construct, place, show and
 * raise the new one; the bar deletes itself by timer or when its action is clicked. Placement
 * measures the text in the bar's font and the action's size hint, so the font and the action must
 * be set before it runs. Painting asks for the text area and the shortened text afresh each time,
 * so both follow the current geometry.
 */
#include "platform/ui/message_bar.h"

#include "platform/ui/answer_delay.h"
#include "platform/ui/text_button.h"
#include "platform/ui/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTimer>

namespace siteshell::platform {
namespace {

constexpr int kHeight = 48;
constexpr int kMinimumWidth = 344;
constexpr int kWindowMargin = 8;
constexpr int kTextMargin = 16;
constexpr int kActionMargin = 8;
constexpr QChar kEllipsis(0x2026);

void removeMessages(QWidget *window)
{
    // Only direct children are searched, because bars are always parented to the window itself.
    // Hiding takes effect at once, while deleteLater waits for the event loop; without the hide,
    // the old bar could still show beside the new one.
    for (MessageBar *old : window->findChildren<MessageBar *>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
}

/// The extension of `fileName` that a shortened name keeps (".tid", ".tar.gz"); empty when it has none.
QString extensionOf(const QString &fileName)
{
    static const QRegularExpression extension(QStringLiteral("(\\.tar)?\\.[^.\\s]{1,10}$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // The match must start after the first character: "a.tar.gz" gives ".tar.gz", but ".profile"
    // matches at 0 and counts as a name without an extension.
    const QRegularExpressionMatch match = extension.match(fileName);
    return match.hasMatch() && match.capturedStart() > 0 ? match.captured() : QString();
}

/// `fileName` shortened in its middle to `width`, its extension kept whole.
QString elidedFileName(const QFontMetrics &metrics, const QString &fileName, int width)
{
    if (metrics.horizontalAdvance(fileName) <= width) {
        return fileName;
    }
    const QString extension = extensionOf(fileName);
    const QString stem = fileName.left(fileName.size() - extension.size());
    // The extension is paid for first and the stem gets the rest: with a width of 100 and an
    // extension 24 wide, the stem has 76. When nothing is left, the stem becomes a lone ellipsis,
    // so the result can be wider than asked and the caller has to measure it again.
    const int stemWidth = width - metrics.horizontalAdvance(extension);
    QString shortStem = stemWidth > 0 ? metrics.elidedText(stem, Qt::ElideMiddle, stemWidth) : QString();
    if (shortStem.isEmpty()) {
        shortStem = kEllipsis;
    }
    return shortStem + extension;
}

} // namespace

MessageBar *MessageBar::show(QWidget *anchor, const QString &text)
{
    // A plain text becomes a message with an empty file name, so shownText() can only shorten it
    // at its end.
    return show(anchor, FileMessage{text, {}});
}

MessageBar *MessageBar::show(QWidget *anchor, const FileMessage &text)
{
    QWidget *window = anchor->window();
    removeMessages(window);
    auto *bar = new MessageBar(window, text);
    bar->place();
    // The static show() overloads hide the inherited one, so the call has to name QWidget.
    bar->QWidget::show();
    bar->raise();
    // The bar is the timer's context: if it is deleted earlier, the timer never fires.
    QTimer::singleShot(kDisplayTimeMs, bar, &QObject::deleteLater);
    return bar;
}

MessageBar *MessageBar::showWithAction(QWidget *anchor, const QString &text, const QString &actionText,
                                       std::function<void()> action, std::optional<int> displayTimeMs)
{
    return showWithAction(anchor, FileMessage{text, {}}, actionText, std::move(action), displayTimeMs);
}

MessageBar *MessageBar::showWithAction(QWidget *anchor, const FileMessage &text, const QString &actionText,
                                       std::function<void()> action, std::optional<int> displayTimeMs)
{
    QWidget *window = anchor->window();
    removeMessages(window);
    auto *bar = new MessageBar(window, text);
    // The constructor lets the mouse through to the page below, which would include the button, so
    // a bar with an action has to turn that off.
    bar->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto *button = new TextButton(actionText, bar);
    button->setObjectName(QStringLiteral("messageBarAction"));
    button->setColors(QColor::fromRgba(colors::actionOnDark), Qt::transparent);
    // This must precede place(), which reserves room for the action and positions it only when the
    // pointer is set.
    bar->_action = button;
    bar->place();
    QObject::connect(button, &QPushButton::clicked, bar, [bar, action = std::move(action)] {
        // The bar goes before the action runs, so that the action may show a message of its own.
        // The deletion is deferred, which keeps the bar and this closure alive until the action
        // returns.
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

MessageBar::MessageBar(QWidget *window, FileMessage message) : QWidget(window), _message(std::move(message))
{
    setObjectName(QStringLiteral("messageBar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = this->font();
    // place() measures with this font, so it is set here, before any measuring.
    font.setPixelSize(14);
    setFont(font);
}

void MessageBar::place()
{
    QWidget *window = parentWidget();
    // Without an action the size is QSize(), whose height is -1; the height below then works out
    // as 15 and kHeight wins.
    const QSize action = _action ? _action->sizeHint() : QSize();
    // The action sits beside the text, never over it: the bar is as wide as both, as far as the
    // window allows, and the text is shortened rather than covered.
    const int actionSpace = _action ? action.width() + kActionMargin : 0;
    // A text 300 wide with an action 80 wide wants 16 + 300 + 16 + 88 = 420. In a window 400 wide
    // the limit is 384, and the text is shortened when drawn.
    const int wanted = kTextMargin + fontMetrics().horizontalAdvance(text()) + kTextMargin + actionSpace;
    // In a very narrow window the margins and the action still get their room, even if the bar
    // then grows wider than the window.
    const int widest = qMax(window->width() - 2 * kWindowMargin, 2 * kTextMargin + actionSpace);
    const int width = qMin(widest, qMax(kMinimumWidth, wanted));
    const int height = qMax(kHeight, action.height() + 2 * kActionMargin);
    setGeometry((window->width() - width) / 2, window->height() - height - kWindowMargin, width, height);
    if (_action) {
        _action->setGeometry(width - kActionMargin - action.width(), (height - action.height()) / 2, action.width(),
                             action.height());
    }
}

QRect MessageBar::textArea() const
{
    QRect area = rect().adjusted(kTextMargin, 0, -kTextMargin, 0);
    if (_action) {
        // QRect::right() is the last pixel inside, hence the extra 1 for a gap of exactly 8. For
        // the bar 420 wide above, the action starts at 332 and the area runs from 16 to 323, 308
        // pixels for a text of 300.
        area.setRight(_action->geometry().left() - kTextMargin / 2 - 1);
    }
    return area;
}

QString MessageBar::shownText() const
{
    const QFontMetrics metrics = fontMetrics();
    const int width = textArea().width();
    if (metrics.horizontalAdvance(text()) <= width) {
        return text();
    }
    if (!_message.fileName.isEmpty()) {
        const int nameWidth = width - metrics.horizontalAdvance(_message.before + _message.after);
        const QString name = elidedFileName(metrics, _message.fileName, nameWidth);
        const QString shown = _message.before + name + _message.after;
        // The shortened name may still be too wide, as the extension is never cut. The whole
        // message is then cut at its end instead.
        if (metrics.horizontalAdvance(shown) <= width) {
            return shown;
        }
    }
    return metrics.elidedText(text(), Qt::ElideRight, width);
}

void MessageBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(shape, QColor::fromRgba(colors::darkBar));
    painter.setPen(Qt::white);
    painter.drawText(textArea(), Qt::AlignVCenter | Qt::AlignLeft, shownText());
}

} // namespace siteshell::platform
