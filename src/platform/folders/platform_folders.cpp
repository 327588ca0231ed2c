/*
 * Gets the per-user data folder from Qt and installs that lookup as the active implementation.
 */
#include "platform/folders/platform_folders.h"

#include "platform/plugins/active_implementation.h"

#include <QStandardPaths>

#include <memory>

namespace siteshell::platform {

QString StandardPlatformFolders::applicationDataFolder() const
{
    // Depends on the application's name; empty if Qt finds no location.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void registerPlatformFolders()
{
    ActiveImplementation<PlatformFolders>::install(std::make_shared<StandardPlatformFolders>());
}

} // namespace siteshell::platform
