#pragma once
// The program's own diagnostics, by area, for troubleshooting. Qt's logging rules turn them off and
// on (QT_LOGGING_RULES="siteshell.*=false", "siteshell.web.info=true"). The fixed console lines that
// tests and users read go through printLine instead.

#include <QLoggingCategory>

namespace siteshell::platform {

/// What a page asked for that was refused or handed to another program.
Q_DECLARE_LOGGING_CATEGORY(lcWeb)
/// Downloads that the program cancelled by itself.
Q_DECLARE_LOGGING_CATEGORY(lcDownloads)
/// The desktop's services: notifications, the single-instance channel.
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
/// The preference store's file.
Q_DECLARE_LOGGING_CATEGORY(lcPreferences)

} // namespace siteshell::platform
