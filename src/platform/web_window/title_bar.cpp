/*
 * Decides from the command line whether this process is a title bar, and if so builds and shows
 * one small window labelled with the number it was given.
 */
#include "platform/web_window/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

namespace siteshell::platform {

std::optional<int> titleBarWindowNumber(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments.at(0) != QStringView(kTitleBarMarker)) {
        return std::nullopt;
    }
    bool isNumber = false;
    const int number = arguments.at(1).toInt(&isNumber);
    // toInt() also gives 0 for text, so the flag is what tells "seven" from "0". Zero is accepted,
    // -1 is not.
    if (!isNumber || number < 0) {
        return std::nullopt;
    }
    return number;
}

bool runTitleBarIfRequested(const QStringList &arguments)
{
    const std::optional<int> number = titleBarWindowNumber(arguments);
    if (!number) {
        return false;
    }
    auto *titleBar = new QWidget;
    titleBar->setObjectName(QStringLiteral("webWindowTitleBar"));
    // No pointer to the window is kept, so closing it must also delete it.
    titleBar->setAttribute(Qt::WA_DeleteOnClose);
    titleBar->setWindowTitle(QStringLiteral("Window %1").arg(*number));
    auto *layout = new QHBoxLayout(titleBar);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(new QLabel(titleBar->windowTitle(), titleBar));
    titleBar->resize(360, 40);
    titleBar->show();
    return true;
}

} // namespace siteshell::platform
