/*
 * Writes text to standard output as UTF-8, by byte count, so embedded null characters do not cut
 * it short.
 */
#include "platform/console.h"

#include <cstdio>

namespace siteshell::platform {

void printLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace siteshell::platform
