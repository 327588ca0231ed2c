#pragma once
// What tests look for among the program's windows: its separate web windows and the questions
// shown over a window.

#include "platform/ui/question_bar.h"
#include "platform/web_window/web_window.h"

#include <QApplication>
#include <QList>

namespace siteshell::testing {

/// The program's separate web windows, shown or not.
inline QList<platform::WebWindow *> webWindows()
{
    QList<platform::WebWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<platform::WebWindow *>(widget)) {
            windows.append(window);
        }
    }
    return windows;
}

/// The questions shown over `window` that still wait for their answer.
inline QList<platform::QuestionBar *> openQuestions(const QWidget &window)
{
    QList<platform::QuestionBar *> open;
    for (platform::QuestionBar *bar : window.findChildren<platform::QuestionBar *>()) {
        if (bar->isVisible()) {
            open.append(bar);
        }
    }
    return open;
}

} // namespace siteshell::testing
