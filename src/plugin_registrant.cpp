#include "plugin_registrant.h"

#include "build_settings.h"
#include "platform/folders/platform_folders.h"
#include "platform/plugins/plugin_registration.h"
#include "platform/preferences/shared_preferences.h"

namespace siteshell {

void registerPlatformPlugins()
{
    platform::registerPlugins(
        {
            {QStringLiteral("platform_folders"), &platform::registerPlatformFolders},
            {QStringLiteral("shared_preferences"), &platform::registerIniPreferenceStore},
        },
        QString::fromUtf8(build_settings::kBuildManifest));
}

} // namespace siteshell
