#pragma once
// Installs the real platform implementations, with per-user folders redirected to test locations.

#include "platform/folders/platform_folders.h"
#include "platform/preferences/shared_preferences.h"

#include <QStandardPaths>

namespace siteshell::testing {

inline void installTestPlatform()
{
    QStandardPaths::setTestModeEnabled(true);
    platform::registerPlatformFolders();
    platform::registerIniPreferenceStore();
}

} // namespace siteshell::testing
