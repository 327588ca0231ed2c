// The native host: registers the platform plug-ins, creates the application object and runs the
// entry point inside the event loop.

#include "app/entry_point.h"
#include "app/locator.h"
#include "app/start_up.h"
#include "app/version.h"
#include "build_settings.h"
#include "platform/autostart/autostart.h"
#include "platform/notifications/desktop_notifications.h"
#include "platform/single_instance/single_instance.h"
#include "platform/web_window/title_bar.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

namespace {

/// The program's own steps: a start with an address, the single instance, the font warm-up.
class ProgramSteps final : public siteshell::StartUpSteps {
public:
    std::optional<int> beforeHoldingWork(const QStringList &arguments, std::unique_ptr<QWidget> &root) override
    {
        // A second start brings the running window to the front instead (a web window's title-bar
        // process is part of the running instance, not a start by the user).
        if (siteshell::platform::titleBarWindowNumber(arguments)) {
            return std::nullopt;
        }
        // An address to open: a page of the site opens in the program, another site's in the
        // browser, and anything else is refused.
        const siteshell::StartArgument start = siteshell::programStartArgument(arguments);
        switch (start.kind) {
        case siteshell::StartArgument::Kind::refuse: std::fprintf(stderr, "%s\n", qPrintable(start.message)); return 2;
        case siteshell::StartArgument::Kind::openInBrowser: return QDesktopServices::openUrl(start.url) ? 0 : 1;
        case siteshell::StartArgument::Kind::openInProgram: _openAtStart = start.url; break;
        case siteshell::StartArgument::Kind::none: break;
        }
        // Without a channel (no private place for it), the program runs on its own.
        if (const auto channel = siteshell::platform::instanceChannel(QCoreApplication::applicationName())) {
            siteshell::platform::SingleInstance::Start started = siteshell::platform::SingleInstance::start(
                *channel, _openAtStart, [&root](std::optional<QUrl> address) {
                    siteshell::platform::bringToFront(root.get());
                    if (address) {
                        siteshell::openHandedOverAddress(&siteshell::locator(), *address);
                    }
                });
            if (started.handedOver) {
                return 0;
            }
            _instance = std::move(started.instance);
        }
        siteshell::platform::DesktopNotifications::setWindowToFront(
            [&root] { siteshell::platform::bringToFront(root.get()); });
        siteshell::platform::DesktopNotifications::setSiteOrigin(&siteshell::isBuiltInSiteOrigin);
        return std::nullopt;
    }

    void start(const QStringList &arguments, std::unique_ptr<QWidget> &root) override
    {
        // The font database is filled at its first use, the chrome's first paint, on the thread that
        // also starts the page; filling it on another thread meanwhile keeps that thread free.
        _fontWarmUp.emplace([] { QFontDatabase::families(); });
        const bool startHidden = arguments.contains(QString::fromLatin1(siteshell::platform::kStartHiddenArgument));
        siteshell::startEntryPoint(
            arguments, siteshell::programEntryPointSteps(&siteshell::locator(), &root, startHidden, _openAtStart));
    }

private:
    std::unique_ptr<siteshell::platform::SingleInstance> _instance;
    std::optional<QUrl> _openAtStart;
    std::optional<std::jthread> _fontWarmUp;
};

} // namespace

int main(int argc, char *argv[])
{
    // Answered before anything starts: no window, no engine, no display needed.
    if (siteshell::asksForVersion(argc, argv)) {
        std::fputs(siteshell::versionText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    QCoreApplication::setApplicationName(QString::fromUtf8(siteshell::build_settings::kAppName));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(siteshell::build_settings::kVersion));
    // Ties the windows to the installed desktop entry (its icon and name in docks and task bars).
    QGuiApplication::setDesktopFileName(QString::fromUtf8(siteshell::build_settings::kAppId));
    return siteshell::runProgram(argc, argv, [] { return std::make_unique<ProgramSteps>(); });
}
