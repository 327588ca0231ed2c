#pragma once
// What `siteshell --version` prints.

#include <QString>
#include <QStringList>

namespace siteshell {

/// Whether the arguments (without the program's name) ask for the version.
bool asksForVersion(const QStringList &arguments);

/// The program's name and version, the Qt it runs on, and the web engine with the Chromium it is
/// built on and the Chromium release whose security fixes it carries; one fact per line.
QString versionText();

} // namespace siteshell
