#pragma once
// The message bar of the widget kit: a short message at the bottom of the window.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace siteshell::platform {

/// A short message at the bottom of the window, shown for the toolkit's default time.
class MessageBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDisplayTimeMs = 4000;

    /// Shows `text` over the window of `anchor`, replacing a message that is still shown.
    static MessageBar *show(QWidget *anchor, const QString &text);

    /// A message with one action; it stays until the action is taken, another message replaces
    /// it or, when `displayTimeMs` is given, that time has passed.
    static MessageBar *showWithAction(QWidget *anchor, const QString &text, const QString &actionText,
                                      std::function<void()> action, std::optional<int> displayTimeMs = {});

    QString text() const { return _text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MessageBar(QWidget *window, QString text);
    QString _text;
};

} // namespace siteshell::platform
