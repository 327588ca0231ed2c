// siteshell-config: reads a configuration document with the program's own reader, for site owners
// and for the build, which refuses to compile in a document that does not read and map.

#include "config_tool.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const siteshell::tool::CommandResult result = siteshell::tool::runTool(arguments);
    std::fwrite(result.standardOutput.constData(), 1, static_cast<size_t>(result.standardOutput.size()), stdout);
    std::fwrite(result.standardError.constData(), 1, static_cast<size_t>(result.standardError.size()), stderr);
    return result.status;
}
