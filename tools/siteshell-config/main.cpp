// siteshell-config: reads a configuration document with the program's own reader, for site owners
// and for the build, which refuses to compile in a document that does not read and map.

#include "config_tool.h"
#include "preview_command.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.value(0) == u"preview" && arguments.size() >= 2) {
        return siteshell::tool::runPreviewCommand(arguments.mid(1));
    }
    const siteshell::tool::CommandResult result = siteshell::tool::runTool(arguments);
    std::fwrite(result.standardOutput.constData(), 1, static_cast<size_t>(result.standardOutput.size()), stdout);
    std::fwrite(result.standardError.constData(), 1, static_cast<size_t>(result.standardError.size()), stderr);
    return result.status;
}
