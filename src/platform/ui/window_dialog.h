#pragma once
// A dialog drawn inside a window over its content, as a browser draws a tab's dialogs, instead
// of a window of its own: nothing blocks the window, so its close (also the window manager's)
// always reaches it, and no other window is touched.

#include "platform/ui/pointer_interceptor.h"

#include <QPointer>
#include <QWidget>

class QDialogButtonBox;
class QEventLoop;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace siteshell::platform {

class WindowDialog final : public PointerInterceptor {
    Q_OBJECT
public:
    /// An empty dialog over `window` (not shown yet), with `title` at its top.
    WindowDialog(QWidget *window, const QString &title);
    ~WindowDialog() override;

    /// Where the dialog's content goes, below its title.
    QVBoxLayout *content() const { return _content; }
    /// Adds the answer buttons: a default one that accepts and, when it has a text, one that
    /// rejects. Called once.
    void addAnswerButtons(const QString &acceptText, const QString &acceptName, const QString &rejectText = {},
                          const QString &rejectName = {});
    /// Adds a button that ends the dialog with `result` (neither accept nor reject).
    QPushButton *addButton(const QString &text, const QString &name, int result);
    /// The widget that gets the keyboard when the dialog shows (the default button otherwise).
    void setFirstFocus(QWidget *widget) { _firstFocus = widget; }
    /// Whether Enter presses the accepting button (it does unless told otherwise).
    void setEnterAccepts(bool accepts) { _enterAccepts = accepts; }

    enum Result { rejected = 0, accepted = 1 };

    /// Shows the dialog and waits in a local event loop until it is answered; for the engine's
    /// questions, which want their answer before the call returns. When the user closes the
    /// window meanwhile, the dialog ends rejected, the close is held back until the caller has
    /// returned (windowClosing() tells it to close the window again), and the dialog is gone.
    int exec();
    /// Shows the dialog without waiting; `finished` follows. Closing the window ends it rejected
    /// and lets the close go on.
    void open();

    bool windowClosing() const { return _windowClosing; }

    void done(int result);

Q_SIGNALS:
    void finished(int result);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void showOverWindow();

    QPointer<QWidget> _window;
    QWidget *_card;
    QVBoxLayout *_content;
    QDialogButtonBox *_buttons;
    QPushButton *_defaultButton = nullptr;
    QPointer<QWidget> _firstFocus;
    QPointer<QWidget> _previousFocus;
    QEventLoop *_loop = nullptr;
    bool _enterAccepts = true;
    bool _holdsClose = false;
    bool _windowClosing = false;
    bool _finished = false;
    int _result = rejected;
};

} // namespace siteshell::platform
