#pragma once

#include <QString>

namespace siteshell::platform {

/// Writes one diagnostic line to standard output, flushed, without any prefix.
void printLine(const QString &line);

} // namespace siteshell::platform
