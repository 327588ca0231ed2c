#pragma once
// What `siteshell --version` prints.

#include <QString>

namespace siteshell {

/// Whether the command line (as main() gets it) asks for the version and nothing else.
bool asksForVersion(int argc, const char *const argv[]);

/// The program's name and version, the Qt it runs on, and the web engine with the Chromium it is
/// built on and the Chromium release whose security fixes it carries; one fact per line.
QString versionText();

} // namespace siteshell
