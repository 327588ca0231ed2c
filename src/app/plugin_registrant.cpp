/*
 * Passes registerPlugins a list of names and registration functions, together with the build
 * manifest's text. runProgram calls this before it constructs QApplication, so a function added to
 * the list cannot rely on an application object. The launcher's entry is a lambda because its
 * registration takes an argument: the function that opens an address in a web window.
 */
#include "app/plugin_registrant.h"

#include "build_settings.h"
#include "platform/folders/platform_folders.h"
#include "platform/plugins/plugin_registration.h"
#include "platform/preferences/shared_preferences.h"
#include "platform/share/share_sheet.h"
#include "platform/url_launcher/url_launcher.h"
#include "platform/web_view/web_view.h"
#include "platform/web_window/web_window.h"

namespace siteshell {

void registerPlatformPlugins()
{
    platform::registerPlugins(
        {
            {QStringLiteral("web_view"), &platform::registerWebViewPlatform},
            {QStringLiteral("platform_folders"), &platform::registerPlatformFolders},
            {QStringLiteral("share_sheet"), &platform::registerShareSheet},
            {QStringLiteral("shared_preferences"), &platform::registerIniPreferenceStore},
            {QStringLiteral("web_window"), &platform::registerWebWindows},
            // The launcher's browser view for web addresses is one of the program's web windows.
            {QStringLiteral("url_launcher"),
             [] { platform::registerUrlLauncher([](const QUrl &url) { platform::WebWindow::open(url); }); }},
        },
        QString::fromUtf8(build_settings::kBuildManifest));
}

} // namespace siteshell
