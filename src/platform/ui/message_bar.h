#pragma once
// The message bar of the widget kit: a short message at the bottom of the window.

#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace siteshell::platform {

/// A short message at the bottom of the window, shown for the toolkit's default time.
class MessageBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDisplayTimeMs = 4000;

    /// A message that names a file: where the bar is too narrow, the name is shortened in its
    /// middle and keeps its extension ("Holiday pl…ans (1).tid"); the words around it stay whole.
    struct FileMessage {
        QString before;
        QString fileName;
        QString after = {};
    };

    /// Shows `text` over the window of `anchor`, replacing a message that is still shown.
    static MessageBar *show(QWidget *anchor, const QString &text);
    static MessageBar *show(QWidget *anchor, const FileMessage &text);

    /// A message with one action; it stays until the action is taken, another message replaces
    /// it or, when `displayTimeMs` is given, that time has passed.
    static MessageBar *showWithAction(QWidget *anchor, const QString &text, const QString &actionText,
                                      std::function<void()> action, std::optional<int> displayTimeMs = {});
    static MessageBar *showWithAction(QWidget *anchor, const FileMessage &text, const QString &actionText,
                                      std::function<void()> action, std::optional<int> displayTimeMs = {});

    /// The whole message, never shortened.
    QString text() const { return _message.before + _message.fileName + _message.after; }
    /// The message as it is drawn, shortened where the bar is too narrow for it.
    QString shownText() const;
    /// Where the message is drawn; the action, if any, lies beside it.
    QRect textArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MessageBar(QWidget *window, FileMessage message);
    /// Sizes the bar to its text and action within the window, and places the action.
    void place();

    FileMessage _message;
    QPushButton *_action = nullptr;
};

} // namespace siteshell::platform
