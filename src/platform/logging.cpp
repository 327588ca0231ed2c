/*
 * Defines the logging categories; with no level given, each has even debug messages enabled by
 * default.
 */
#include "platform/logging.h"

namespace siteshell::platform {

Q_LOGGING_CATEGORY(lcWeb, "siteshell.web")
Q_LOGGING_CATEGORY(lcDownloads, "siteshell.downloads")
Q_LOGGING_CATEGORY(lcDesktop, "siteshell.desktop")
Q_LOGGING_CATEGORY(lcPreferences, "siteshell.preferences")

} // namespace siteshell::platform
