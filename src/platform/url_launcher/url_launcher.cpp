#include "platform/url_launcher/url_launcher.h"

#include "platform/async/later_turn.h"
#include "platform/plugins/active_implementation.h"

#include <QDesktopServices>

namespace siteshell::platform {

QCoro::Task<bool> DesktopUrlLauncher::launchUrl(QUrl url, LaunchMode)
{
    // The browser view of the program arrives with its own window; until then every mode opens
    // the address with the operating system's handler.
    co_await laterTurn();
    co_return QDesktopServices::openUrl(url);
}

void registerUrlLauncher()
{
    ActiveImplementation<UrlLauncher>::install(std::make_shared<DesktopUrlLauncher>());
}

} // namespace siteshell::platform
