#pragma once
// siteshell-config init URL [--out FILE] [--force]: a first configuration document made from a
// site's own page and Web App Manifest, its icon saved beside it, and the build command printed.

#include "config_tool.h"

#include <QStringList>

namespace siteshell::tool {

/// The usage lines of the init command, for the tool's usage text.
inline constexpr char kInitUsage[] =
    "       siteshell-config init URL [--out FILE] [--force]\n"
    "                                     write a first configuration (default FILE: site.json) from the\n"
    "                                     site's page and Web App Manifest, save its icon beside it and\n"
    "                                     print the build command\n";

/// Runs init with the arguments after "init". Exit statuses: kOk; kDocumentError (1) when the
/// site cannot be read into a configuration (network, HTTP, not HTML, a manifest that is not
/// JSON, an answer over 5 MiB, a timeout); kUsageOrFileError (2) for bad arguments, an output
/// file that exists already (without --force) or cannot be written. Nothing is written unless
/// everything could be read.
CommandResult runInit(const QStringList &arguments);

} // namespace siteshell::tool
