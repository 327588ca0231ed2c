#pragma once
// What the user sees of a page's screen sharing: the chooser of a screen or a window to share,
// and the bar that says while sharing goes on, with the way to stop it.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractItemModel;
class QLabel;

namespace siteshell::platform {

class WindowDialog;

/// A screen or a window of the engine's lists, by its row there.
struct ScreenShareChoice {
    bool isWindow = false;
    int row = 0;
};

/// Shows our chooser over `window`, named for `host` (as hostText gives it), listing the engine's
/// `screens` and `windows` as they change. `answer` is called once: with the user's choice, or
/// with nothing when the user cancels, the window closes or the chooser is deleted. The dialog is
/// returned so that the caller can end it (done() answers nothing).
WindowDialog *chooseScreenShare(QWidget *window, const QString &host, QAbstractItemModel *screens,
                                QAbstractItemModel *windows,
                                std::function<void(std::optional<ScreenShareChoice>)> answer);

/// The bar over the top of the page's view while a page shares the screen or a window, with
/// "Stop sharing".
class ScreenShareBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCornerRadius = 8;

    ScreenShareBar(QWidget *view, const QString &host, bool sharesAWindow, std::function<void()> stop);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QPointer<QWidget> _view;
};

} // namespace siteshell::platform
