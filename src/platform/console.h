#pragma once
// The program's console lines with fixed texts, which tests and users read: the screen's, the page
// history's, link routing's and the permission broker's lines and a plug-in that failed to
// register, on standard output; an error nobody handled and a command line the program does not
// take, on standard error. Every other diagnostic goes through a logging category (logging.h).

#include <QString>

namespace siteshell::platform {

/// Writes one line to standard output, flushed, without any prefix.
void printLine(const QString &line);

/// Writes one line to standard error, flushed, without any prefix.
void printErrorLine(const QString &line);

} // namespace siteshell::platform
