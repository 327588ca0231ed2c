#pragma once
// Answers the program's own dialogs (a page's alert, confirm and prompt, the leave question, the
// sign-in and certificate questions) whenever one appears: drawn inside their window, most run
// their own event loop, so a test cannot wait for them in line.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace siteshell::testing {

class DialogAnswerer : public QObject {
public:
    /// Presses the button `buttonName` ("pageDialogAccept" or "pageDialogCancel") of every dialog
    /// named `dialogName`; with `silence`, ticks "Don't let this page create more dialogs" first.
    DialogAnswerer(QString dialogName, QString buttonName, bool silence = false)
        : _dialogName(std::move(dialogName)), _buttonName(std::move(buttonName)), _silence(silence)
    {
        connect(&_poll, &QTimer::timeout, this, [this] { answerOpenDialog(); });
        _poll.start(50);
    }

    /// Runs `onShown` for every dialog named `dialogName` as it appears.
    DialogAnswerer(QString dialogName, std::function<void(QWidget *)> onShown)
        : _dialogName(std::move(dialogName)), _onShown(std::move(onShown))
    {
        connect(&_poll, &QTimer::timeout, this, [this] { answerOpenDialog(); });
        _poll.start(50);
    }

    int asked = 0;
    /// The messages of the dialogs answered, in order.
    QStringList messages;
    /// How many of them offered to silence the page.
    int offeredSilencing = 0;

private:
    /// A dialog's buttons take presses a moment after it appears.
    static bool takesPresses(const QWidget *dialog)
    {
        const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
        return std::all_of(buttons.cbegin(), buttons.cend(),
                           [](const QPushButton *button) { return button->isEnabled(); });
    }

    void answerOpenDialog()
    {
        for (QWidget *dialog : QApplication::allWidgets()) {
            if (!dialog->isVisible() || dialog->objectName() != _dialogName || !takesPresses(dialog)) {
                continue;
            }
            if (_onShown) {
                if (_seen.contains(dialog)) {
                    continue;
                }
                _seen.append(dialog);
                ++asked;
                _onShown(dialog);
                return;
            }
            auto *button = dialog->findChild<QPushButton *>(_buttonName);
            if (!button) {
                continue;
            }
            ++asked;
            if (auto *message = dialog->findChild<QLabel *>(QStringLiteral("pageDialogMessage"))) {
                messages.append(message->text());
            }
            if (auto *silence = dialog->findChild<QCheckBox *>(QStringLiteral("pageDialogSilence"))) {
                ++offeredSilencing;
                silence->setChecked(_silence);
            }
            button->click();
            return;
        }
    }

    QString _dialogName;
    QString _buttonName;
    bool _silence = false;
    std::function<void(QWidget *)> _onShown;
    QList<QPointer<QWidget>> _seen;
    QTimer _poll;
};

} // namespace siteshell::testing
