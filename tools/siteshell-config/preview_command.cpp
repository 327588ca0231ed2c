/*
 * Looks for siteshell-preview in this tool's own folder, runs it, waits for it to end and hands
 * back its exit status; a preview that is absent, cannot start or crashes gives kUsageOrFileError
 * and a line on stderr.
 */
#include "preview_command.h"

#include "config_tool.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

namespace siteshell::tool {

int runPreviewCommand(const QStringList &arguments)
{
    const QString folder = QCoreApplication::applicationDirPath();
    // With a folder given, PATH is not searched.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("siteshell-preview"), {folder});
    if (program.isEmpty()) {
        std::fprintf(stderr,
                     "error: the preview (siteshell-preview) is not beside siteshell-config in %s; build the target "
                     "siteshell-preview\n",
                     qPrintable(folder));
        return kUsageOrFileError;
    }
    // Its window, output and exit status are the command's own.
    const int status = QProcess::execute(program, arguments);
    // QProcess::execute() returns -2 when the program cannot start and -1 when it crashes.
    if (status < 0) {
        std::fprintf(stderr, "error: the preview %s\n", status == -2 ? "could not be started" : "crashed");
        return kUsageOrFileError;
    }
    return status;
}

} // namespace siteshell::tool
