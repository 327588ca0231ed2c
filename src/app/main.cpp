// The native host: registers the platform plug-ins, creates the application object and runs the
// entry point inside the event loop.

#include "app/entry_point.h"
#include "app/locator.h"
#include "app/main_app.h"
#include "app/plugin_registrant.h"
#include "build_settings.h"
#include "platform/async/after_start_up.h"
#include "platform/autostart/autostart.h"
#include "platform/notifications/desktop_notifications.h"
#include "platform/quit_signals/quit_signals.h"
#include "platform/single_instance/single_instance.h"
#include "platform/web_view/software_rendering.h"
#include "platform/web_view/spell_check.h"
#include "platform/web_view/web_view.h"
#include "platform/web_window/title_bar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontDatabase>

#include <cstdio>
#include <memory>
#include <thread>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QString::fromUtf8(siteshell::build_settings::kAppName));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(siteshell::build_settings::kVersion));
    // Ties the windows to the installed desktop entry (its icon and name in docks and task bars).
    QGuiApplication::setDesktopFileName(QString::fromUtf8(siteshell::build_settings::kAppId));
    siteshell::registerPlatformPlugins();
    siteshell::platform::drawInSoftwareWithoutGraphicsDevice();

    QApplication app(argc, argv);
    // Before the engine starts: its dictionaries are the program's own, and without a graphics card
    // it draws with the raster engine.
    siteshell::platform::useProgramDictionaries();
    siteshell::platform::drawInSoftwareWithoutGraphicsCard();
    const QStringList arguments = app.arguments().mid(1);
    std::unique_ptr<QWidget> root;
    // Asked by the system to end (shutdown, logout, Ctrl+C, its terminal closed), the program ends
    // as closing its window does, without asking the page: nobody may be there to answer. The
    // event loop ends a turn later, after what the closing started (the placement is written at once).
    siteshell::platform::callOnQuitSignals(&app, [&root](int) {
        if (auto *mainApp = qobject_cast<siteshell::MainApp *>(root.get())) {
            mainApp->closeWithoutAsking();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    // A second start brings the running window to the front instead (a web window's title-bar
    // process is part of the running instance, not a start by the user).
    std::unique_ptr<siteshell::platform::SingleInstance> instance;
    std::optional<QUrl> openAtStart;
    if (!siteshell::platform::titleBarWindowNumber(arguments)) {
        // An address to open: a page of the site opens in the program, another site's in the
        // browser, and anything else is refused.
        const siteshell::StartArgument start = siteshell::programStartArgument(arguments);
        switch (start.kind) {
        case siteshell::StartArgument::Kind::refuse:
            std::fprintf(stderr, "%s\n", qPrintable(start.message));
            return 2;
        case siteshell::StartArgument::Kind::openInBrowser:
            return QDesktopServices::openUrl(start.url) ? 0 : 1;
        case siteshell::StartArgument::Kind::openInProgram:
            openAtStart = start.url;
            break;
        case siteshell::StartArgument::Kind::none:
            break;
        }
        // Without a channel (no private place for it), the program runs on its own.
        if (const auto channel = siteshell::platform::instanceChannel(QCoreApplication::applicationName())) {
            siteshell::platform::SingleInstance::Start started = siteshell::platform::SingleInstance::start(
                *channel, openAtStart, [&root](std::optional<QUrl> address) {
                    siteshell::platform::bringToFront(root.get());
                    if (address) {
                        siteshell::openHandedOverAddress(&siteshell::locator(), *address);
                    }
                });
            if (started.handedOver) {
                return 0;
            }
            instance = std::move(started.instance);
        }
        siteshell::platform::DesktopNotifications::setWindowToFront(
            [&root] { siteshell::platform::bringToFront(root.get()); });
    }
    // The chrome's images from the site wait until the first page has loaded (a few seconds at most).
    siteshell::platform::holdWorkUntilStarted(std::chrono::seconds(3));
    // The font database is filled at its first use, the chrome's first paint, on the thread that
    // also starts the page; filling it on another thread meanwhile keeps that thread free.
    const std::jthread fontWarmUp([] { QFontDatabase::families(); });
    const bool startHidden = arguments.contains(QString::fromLatin1(siteshell::platform::kStartHiddenArgument));
    siteshell::startEntryPoint(arguments,
                               siteshell::programEntryPointSteps(&siteshell::locator(), &root, startHidden, openAtStart));

    const int status = QApplication::exec();
    // Every page goes before the browser profile that it uses.
    root.reset();
    siteshell::platform::releaseWebEngine();
    return status;
}
