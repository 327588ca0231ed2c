#pragma once
// Watches a web view for the user's presses of keys and mouse buttons.

#include <QObject>

#include <functional>

class QWebEngineView;

namespace siteshell::platform {

/// Records presses of keys and mouse buttons in a web view (the engine's render widget is a
/// child made once the page renders); a child of the view, it goes with it.
class UserInputWatcher final : public QObject {
public:
    UserInputWatcher(QWebEngineView *view, std::function<void()> onInput);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool isModifier(int key);

    QWebEngineView *_view;
    std::function<void()> _onInput;
};

} // namespace siteshell::platform
