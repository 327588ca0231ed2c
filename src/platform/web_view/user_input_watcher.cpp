/*
 * Calls a callback on presses that reach a web view or its direct child widgets, through event
 * filters that let the events pass.
 */
#include "platform/web_view/user_input_watcher.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWebEngineView>

#include <utility>

namespace siteshell::platform {

UserInputWatcher::UserInputWatcher(QWebEngineView *view, std::function<void()> onInput)
    : QObject(view), _view(view), _onInput(std::move(onInput))
{
    view->installEventFilter(this);
    // Children added later are caught by ChildAdded in eventFilter().
    for (QObject *child : view->children()) {
        if (child->isWidgetType()) {
            child->installEventFilter(this);
        }
    }
}

bool UserInputWatcher::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == _view) {
            if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType()) {
                child->installEventFilter(this);
            }
        }
        break;
    case QEvent::MouseButtonPress:
    // Qt sends this in place of the second press of a double click, which would otherwise go
    // uncounted.
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin: _onInput(); break;
    case QEvent::KeyPress:
        // Ctrl+C counts once, at the C.
        if (!isModifier(static_cast<QKeyEvent *>(event)->key())) {
            _onInput();
        }
        break;
    default: break;
    }
    // False hands the event on, so the page still gets it.
    return false;
}

bool UserInputWatcher::isModifier(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

} // namespace siteshell::platform
