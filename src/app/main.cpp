// The native host of the program: answers `--version` before anything starts, gives the program
// its names and runs its start-up (app/start_up.cpp).

#include "app/locator.h"
#include "app/start_up.h"
#include "app/version.h"
#include "build_settings.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Answered before anything starts: no window, no engine, no display needed.
    if (siteshell::asksForVersion(argc, argv)) {
        std::fputs(siteshell::versionText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    QCoreApplication::setApplicationName(QString::fromUtf8(siteshell::build_settings::kAppName));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(siteshell::build_settings::kVersion));
    // Ties the windows to the installed desktop entry (its icon and name in docks and task bars).
    QGuiApplication::setDesktopFileName(QString::fromUtf8(siteshell::build_settings::kAppId));
    return siteshell::runProgram(argc, argv, [] { return siteshell::programStartUpSteps(&siteshell::locator()); });
}
