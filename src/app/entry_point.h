#pragma once
// The program's start-up sequence, from the bound toolkit to the mounted root.

#include "features/webview/domain/start_argument.h"
#include "platform/registry/service_registry.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace siteshell {

/// The steps of start-up, in the order they run. The program uses programEntryPointSteps();
/// each step is a seam so that the sequence itself can be checked.
struct EntryPointSteps {
    std::function<void()> bindToolkit;
    /// Answers true when this process is a separate web window's title bar (which it then runs).
    std::function<bool(const QStringList &arguments)> titleBarCheck;
    std::function<QCoro::Task<>()> configureDependencies;
    std::function<QCoro::Task<>()> pushStartUp;
    std::function<void()> mountRoot;
};

/// Binds the toolkit, runs the title-bar check and, unless this is a title-bar process, fills the
/// registry, awaits the push step and mounts the root. A failing step ends the sequence with its error.
QCoro::Task<> runEntryPoint(QStringList arguments, EntryPointSteps steps);

/// Starts the entry point inside the event loop. When start-up fails, its error is reported on
/// standard error and the event loop exits with status 1, so that no process is left running
/// without a window.
void startEntryPoint(QStringList arguments, EntryPointSteps steps);

/// Gives the application its identity; harmless when called again.
void bindToolkit();

/// The real steps: fill `registry`, run its push step, and mount a MainApp into `rootSlot`.
/// With `startHidden` (started with the session) the window stays in the tray, where there is one;
/// `openAtStart` is a page of the site to open once the program has started.
EntryPointSteps programEntryPointSteps(platform::ServiceRegistry *registry, std::unique_ptr<QWidget> *rootSlot,
                                       bool startHidden = false, std::optional<QUrl> openAtStart = {});

/// What the program's start arguments ask for, for the built-in configuration and build settings.
StartArgument programStartArgument(const QStringList &arguments);

/// Whether `url` (a page's address or origin) is of one of the site's own origins, as the built-in
/// configuration names them; read once, at the first call.
bool isBuiltInSiteOrigin(const QUrl &url);

/// Opens `url` in the running program's window when it is a page of the site (a later start
/// handed it over); anything else is ignored.
void openHandedOverAddress(platform::ServiceRegistry *registry, const QUrl &url);

} // namespace siteshell
