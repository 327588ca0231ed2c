/*
 * Runs the program's platform registrations from one table of names and functions, which
 * registerPlugins() works through.
 */
#include "plugin_registrant.h"

#include "build_settings.h"
#include "platform/folders/platform_folders.h"
#include "platform/plugins/plugin_registration.h"
#include "platform/preferences/shared_preferences.h"
#include "platform/share/share_sheet.h"
#include "platform/url_launcher/url_launcher.h"
#include "platform/web_view/web_view.h"

namespace siteshell {

void registerPlatformPlugins()
{
    // A registration that throws does not stop the ones after it. Its name in this table and the
    // manifest given last both appear in the line printed about it, so they should match what a
    // maintainer would look for.
    platform::registerPlugins(
        {
            {QStringLiteral("web_view"), &platform::registerWebViewPlatform},
            {QStringLiteral("platform_folders"), &platform::registerPlatformFolders},
            {QStringLiteral("share_sheet"), &platform::registerShareSheet},
            {QStringLiteral("shared_preferences"), &platform::registerIniPreferenceStore},
            {QStringLiteral("url_launcher"), &platform::registerUrlLauncher},
        },
        QString::fromUtf8(build_settings::kBuildManifest));
}

} // namespace siteshell
