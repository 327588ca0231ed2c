#include "app/start_up.h"

#include "app/main_app.h"
#include "app/plugin_registrant.h"
#include "platform/async/after_start_up.h"
#include "platform/quit_signals/quit_signals.h"
#include "platform/web_view/color_scheme.h"
#include "platform/web_view/software_rendering.h"
#include "platform/web_view/spell_check.h"
#include "platform/web_view/web_profile.h"
#include "platform/web_view/web_view.h"

#include <QApplication>

namespace siteshell {

std::optional<int> StartUpSteps::beforeWebEngine(const QStringList &)
{
    return std::nullopt;
}

void StartUpSteps::afterWebEngine() {}

std::optional<int> StartUpSteps::beforeHoldingWork(const QStringList &, std::unique_ptr<QWidget> &)
{
    return std::nullopt;
}

int runProgram(int &argc, char **argv, const std::function<std::unique_ptr<StartUpSteps>()> &makeSteps)
{
    registerPlatformPlugins();
    platform::drawInSoftwareWithoutGraphicsDevice();

    QApplication app(argc, argv);
    // Answered while the program starts; read when the engine starts.
    platform::startReadingDesktopColorScheme();
    const std::unique_ptr<StartUpSteps> steps = makeSteps();
    const QStringList arguments = app.arguments().mid(1);
    if (const std::optional<int> status = steps->beforeWebEngine(arguments)) {
        return *status;
    }
    // Before the engine starts: its dictionaries are the program's own, and without a graphics card
    // it draws with the raster engine.
    platform::useProgramDictionaries();
    platform::drawInSoftwareWithoutGraphicsCard();
    steps->afterWebEngine();

    std::unique_ptr<QWidget> root;
    // Asked by the system to end (shutdown, logout, Ctrl+C, its terminal closed), the program ends
    // as closing its window does, without asking the page: nobody may be there to answer. The
    // event loop ends a turn later, after what the closing started (the placement is written at once).
    platform::callOnQuitSignals(&app, [&root](int) {
        if (auto *mainApp = qobject_cast<MainApp *>(root.get())) {
            mainApp->closeWithoutAsking();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    if (const std::optional<int> status = steps->beforeHoldingWork(arguments, root)) {
        return *status;
    }
    // The chrome's images from the site wait until the first page has loaded and drawn its first
    // frames (a few seconds at most).
    platform::holdWorkUntilStarted(std::chrono::seconds(3));
    steps->start(arguments, root);

    const int status = QApplication::exec();
    // Every page goes before the browser profile that it uses.
    root.reset();
    platform::releaseWebEngine();
    return status;
}

} // namespace siteshell
