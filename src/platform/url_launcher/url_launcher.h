#pragma once
// Hands addresses to the operating system (or to a browser window of the program).

#include <QCoro/QCoroTask>
#include <QUrl>

#include <functional>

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

/// Opens a web address in a browser window of the program's own.
using OpenInProgram = std::function<void(const QUrl &url)>;

/// Opens addresses through the desktop services of the toolkit, and web addresses for the
/// program's own browser view through `openInProgram` (the system's browser without one).
class DesktopUrlLauncher final : public UrlLauncher {
public:
    explicit DesktopUrlLauncher(OpenInProgram openInProgram = {}) : _openInProgram(std::move(openInProgram)) {}
    QCoro::Task<bool> launchUrl(QUrl url, LaunchMode mode) override;

private:
    OpenInProgram _openInProgram;
};

/// Installs the desktop launcher, with the program's browser windows as its own browser view.
void registerUrlLauncher(OpenInProgram openInProgram = {});

} // namespace siteshell::platform
