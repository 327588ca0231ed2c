#include "platform/console.h"

#include <cstdio>

namespace siteshell::platform {
namespace {

void writeLine(const QString &line, FILE *stream)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

void printLine(const QString &line)
{
    writeLine(line, stdout);
}

void printErrorLine(const QString &line)
{
    writeLine(line, stderr);
}

} // namespace siteshell::platform
