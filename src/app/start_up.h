#pragma once
// The program's start and end, top to bottom in start_up.cpp: what runs before the application
// object, what runs after it, and the entry point inside the event loop that fills the registry
// and mounts the root window.

#include "features/webview/domain/start_argument.h"
#include "platform/registry/service_registry.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace siteshell {

/// The steps of start-up that a program may change, in the order they run (runProgram() shows
/// where each one runs among the shared ones). This class's own steps are the program's window
/// as every program of ours starts it; the program, the authors' preview and the tests override
/// the steps that differ. Made once the application object exists; it keeps the root window and
/// is destroyed after the event loop, before the application object.
class StartUpSteps {
public:
    explicit StartUpSteps(platform::ServiceRegistry *registry) : _registry(registry) {}
    virtual ~StartUpSteps();
    StartUpSteps(const StartUpSteps &) = delete;
    StartUpSteps &operator=(const StartUpSteps &) = delete;

    // After the application object, before the web engine is set up.

    /// Reads the arguments; a status ends the program here (arguments it does not take).
    virtual std::optional<int> afterApplicationObject(const QStringList &arguments);

    // After the web engine is set up.

    virtual void afterEngineSetUp();
    /// Once the system's quit signals are taken, before the window's work waits for the first page;
    /// a status ends the program here (the start was handed to a running instance).
    virtual std::optional<int> beforeHoldingWork(const QStringList &arguments);

    // The entry point, inside the event loop (runEntryPoint()).

    /// Gives the application its identity; harmless when called again.
    virtual void bindToolkit();
    /// Answers true when this process is a separate web window's title bar (which it then runs).
    virtual bool isTitleBarProcess(const QStringList &arguments);
    /// Fills the registry; completes once every registration, the asynchronous ones included, is made.
    virtual QCoro::Task<> configureDependencies();
    /// The push-notification step that the root waits for.
    virtual QCoro::Task<> pushStartUp();
    /// Makes the root window and shows it once its screen is ready.
    virtual void mountRoot();

    platform::ServiceRegistry *registry() const { return _registry; }
    /// The root window, once mounted; let go after the event loop, before the engine.
    std::unique_ptr<QWidget> root;

protected:
    /// Started with the session: the window waits in the tray, where there is one.
    bool _startHidden = false;
    /// A page of the site to open once the program has started.
    std::optional<QUrl> _openAtStart;

private:
    platform::ServiceRegistry *_registry;
};

/// Runs a program from its start to its end: installs the platform's implementations, makes the
/// application object and then the program's steps with `makeSteps`, sets up the engine, runs the
/// steps at their places and the event loop, and lets every page go before the engine's profile.
/// The arguments handed to the steps are the program's, without its own name.
int runProgram(int &argc, char **argv, const std::function<std::unique_ptr<StartUpSteps>()> &makeSteps);

/// The entry point: binds the toolkit, runs the title-bar check and, unless this is a title-bar
/// process, fills the registry, awaits the push step and mounts the root. A failing step ends the
/// sequence with its error.
QCoro::Task<> runEntryPoint(QStringList arguments, StartUpSteps *steps);

/// Starts the entry point inside the event loop. When start-up fails, its error is reported on
/// standard error and the event loop exits with status 1, so that no process is left running
/// without a window.
void startEntryPoint(QStringList arguments, StartUpSteps *steps);

/// The program's own steps: an address given at the start, the single running instance, the
/// start in the tray with the session, and the font database filled beside the engine's start.
std::unique_ptr<StartUpSteps> programStartUpSteps(platform::ServiceRegistry *registry);

/// What the program's start arguments ask for, for the built-in configuration and build settings.
StartArgument programStartArgument(const QStringList &arguments);

/// Whether `url` (a page's address or origin) is of one of the site's own origins, as the built-in
/// configuration names them; read once, at the first call.
bool isBuiltInSiteOrigin(const QUrl &url);

/// Opens `url` in the running program's window when it is a page of the site (a later start
/// handed it over); anything else is ignored.
void openHandedOverAddress(platform::ServiceRegistry *registry, const QUrl &url);

} // namespace siteshell
