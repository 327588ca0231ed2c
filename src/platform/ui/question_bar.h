#pragma once
// A question that a page's request puts to the user, over the top of its window: a sentence,
// buttons and at times a check box. It never blocks the window; closing the window answers it
// with nothing.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace siteshell::platform {

class QuestionBar final : public QWidget {
    Q_OBJECT
public:
    struct Button {
        /// The button's object name ("allow"), for tests and accessibility tools.
        QString id;
        QString text;
    };
    struct Answer {
        /// The id of the button pressed; empty when the question went without an answer.
        QString button;
        bool checked = false;
    };

    /// Shows the question over the window of `anchor`, below questions that are already shown.
    static QuestionBar *show(QWidget *anchor, const QString &text, const QList<Button> &buttons,
                             const QString &checkBoxText = {});

    /// The question of `anchor`'s window that is still waiting for its answer and was given
    /// `key`; nothing when there is none. The same question asked again waits for that one's
    /// answer instead of piling up.
    static QuestionBar *waiting(QWidget *anchor, const QString &key);
    void setKey(const QString &key) { _key = key; }

    /// Waits for the answer of `bar`; an empty answer when it is gone before that.
    static QCoro::Task<Answer> answerOf(QPointer<QuestionBar> bar);

    /// What the question shows (with its hosts shortened, see setHosts).
    QString text() const;
    void setText(const QString &text);
    /// The hosts that the question names (as hostText gives them): one too long for the line is
    /// shown shortened from its start, and the question in full is the tooltip and the
    /// accessible name.
    void setHosts(const QStringList &hosts);

Q_SIGNALS:
    void answered(const siteshell::platform::QuestionBar::Answer &answer);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QuestionBar(QWidget *window, const QString &text, const QList<Button> &buttons, const QString &checkBoxText);
    ~QuestionBar() override;
    void answer(const QString &button);
    /// Places every question of the window, one under the other.
    static void placeAll(QWidget *window);
    void showText();

    QLabel *_label;
    QString _text;
    QStringList _hosts;
    QCheckBox *_checkBox = nullptr;
    QString _key;
    bool _answered = false;
};

} // namespace siteshell::platform
