#pragma once
// Runs a program of the project (siteshell-config) to its end and keeps what it said.

#include <QByteArray>
#include <QProcess>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

namespace siteshell::testing {

struct ProgramRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

/// Runs `program` with `arguments` in `folder` (the test's own when empty) for a minute at most;
/// this process's event loop runs meanwhile, so that the loopback servers of the test answer it.
inline ProgramRun runProgram(const QString &program, const QStringList &arguments, const QString &folder = {})
{
    QProcess process;
    if (!folder.isEmpty()) {
        process.setWorkingDirectory(folder);
    }
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(program, arguments);
    if (!finished.wait(60000)) {
        process.kill();
        process.waitForFinished();
        return {-1, {}, "did not finish"};
    }
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace siteshell::testing
