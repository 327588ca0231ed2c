#include "platform/url_launcher/url_launcher.h"

#include "platform/async/later_turn.h"
#include "platform/plugins/active_implementation.h"

#include <QDesktopServices>

namespace siteshell::platform {

QCoro::Task<bool> DesktopUrlLauncher::launchUrl(QUrl url, LaunchMode mode)
{
    co_await laterTurn();
    // The program's own browser view shows web addresses only; everything else goes to the system.
    if (mode == LaunchMode::inAppBrowserView && _openInProgram &&
        (url.scheme() == u"http" || url.scheme() == u"https")) {
        _openInProgram(url);
        co_return true;
    }
    co_return QDesktopServices::openUrl(url);
}

void registerUrlLauncher(OpenInProgram openInProgram)
{
    ActiveImplementation<UrlLauncher>::install(std::make_shared<DesktopUrlLauncher>(std::move(openInProgram)));
}

} // namespace siteshell::platform
