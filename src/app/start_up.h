#pragma once
// The start and end that the program and the author's preview share, with each one's own steps
// at their places between them.

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace siteshell {

/// One program's own steps, in the order they run among the shared ones. Made once the application
/// object exists and destroyed before it, so what the steps keep lasts as long as the event loop.
class StartUpSteps {
public:
    virtual ~StartUpSteps() = default;

    /// Before the web engine is set up; a status ends the program there (bad arguments).
    virtual std::optional<int> beforeWebEngine(const QStringList &arguments);
    /// Once the engine is set up, before the system's quit signals are taken.
    virtual void afterWebEngine();
    /// Once the quit signals are taken, before the window's work waits for the first page; a status
    /// ends the program there (the start was handed to a running instance).
    virtual std::optional<int> beforeHoldingWork(const QStringList &arguments, std::unique_ptr<QWidget> &root);
    /// Starts the entry point that makes the window in `root`.
    virtual void start(const QStringList &arguments, std::unique_ptr<QWidget> &root) = 0;
};

/// Installs the platform's implementations, makes the application object, points the engine at the
/// program's dictionaries and its drawing, closes the window without asking on the system's quit
/// signals, runs the event loop and lets every page go before the engine's profile. The arguments
/// handed to the steps are the program's, without its own name.
int runProgram(int &argc, char **argv, const std::function<std::unique_ptr<StartUpSteps>()> &makeSteps);

} // namespace siteshell
