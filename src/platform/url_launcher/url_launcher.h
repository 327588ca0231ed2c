#pragma once
// Hands addresses to the operating system (or to a browser window of the program).

#include <QCoro/QCoroTask>
#include <QUrl>

namespace siteshell::platform {

enum class LaunchMode {
    /// Whatever the platform does by default for the address.
    platformDefault,
    /// The application the operating system associates with the address, never a view inside the program.
    externalApplication,
    /// A browser view of the program's own for web addresses.
    inAppBrowserView,
};

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    /// Answers whether something took the address.
    virtual QCoro::Task<bool> launchUrl(QUrl url, LaunchMode mode) = 0;
};

/// Opens addresses through the desktop services of the toolkit.
class DesktopUrlLauncher final : public UrlLauncher {
public:
    QCoro::Task<bool> launchUrl(QUrl url, LaunchMode mode) override;
};

void registerUrlLauncher();

} // namespace siteshell::platform
