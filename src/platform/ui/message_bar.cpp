#include "platform/ui/message_bar.h"

#include "platform/ui/answer_delay.h"
#include "platform/ui/text_button.h"
#include "platform/ui/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace siteshell::platform {
namespace {

void removeMessages(QWidget *window)
{
    for (MessageBar *old : window->findChildren<MessageBar *>(Qt::FindDirectChildrenOnly)) {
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
    bar->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto *button = new TextButton(actionText, bar);
    button->setObjectName(QStringLiteral("messageBarAction"));
    button->setColors(QColor::fromRgba(colors::actionOnDark), Qt::transparent);
    const QSize size = button->sizeHint();
    button->setGeometry(bar->width() - size.width() - 8, (bar->height() - size.height()) / 2, size.width(),
                        size.height());
    QObject::connect(button, &QPushButton::clicked, bar, [bar, action = std::move(action)] {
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
    const int width = qMin(window->width() - 16, qMax(344, fontMetrics().horizontalAdvance(_text) + 32));
    setGeometry((window->width() - width) / 2, window->height() - height - 8, width, height);
}

void MessageBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(shape, QColor::fromRgba(colors::darkBar));
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, _text);
}

} // namespace siteshell::platform
