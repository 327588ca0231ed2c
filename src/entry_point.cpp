/*
 * Runs start-up as one coroutine whose order is fixed here while the steps themselves are passed
 * in. startEntryPoint() detaches it and turns an exception from a step into a line on stderr and
 * exit status 1. programEntryPointSteps() supplies the program's own steps, which share one
 * registry: it is filled first, then read by the push step and handed to the window.
 */
#include "entry_point.h"

#include "build_settings.h"
#include "core/locator_config.h"
#include "features/firebase/domain/firebase_usecase.h"
#include "main_app.h"
#include "platform/async/detached.h"
#include "platform/folders/platform_folders.h"
#include "platform/plugins/active_implementation.h"
#include "platform/ui/window_placement.h"
#include "platform/web_window/title_bar.h"

#include <QApplication>

#include <cstdio>

namespace siteshell {

QCoro::Task<> runEntryPoint(QStringList arguments, EntryPointSteps steps)
{
    steps.bindToolkit();
    // A true answer ends start-up before the registry is filled or a window is made.
    if (steps.titleBarCheck(arguments)) {
        co_return;
    }
    // Awaited before the push step, which fetches its use case from the registry filled here.
    co_await steps.configureDependencies();
    co_await steps.pushStartUp();
    steps.mountRoot();
}

void startEntryPoint(QStringList arguments, EntryPointSteps steps)
{
    platform::startDetached(runEntryPoint(std::move(arguments), std::move(steps)), [](std::exception_ptr error) {
        const QByteArray line = "Start-up failed: " + platform::describeError(std::move(error)).toUtf8() + '\n';
        std::fputs(line.constData(), stderr);
        std::fflush(stderr);
        // Queued, so that it also ends a loop that has not started yet when start-up fails at once.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    });
}

void bindToolkit()
{
    Q_ASSERT_X(QCoreApplication::instance() != nullptr, "bindToolkit", "the application object must exist");
    QApplication::setApplicationDisplayName(QString::fromUtf8(build_settings::kAppName));
}

namespace {

QCoro::Task<> fillRegistry(platform::ServiceRegistry *registry)
{
    co_await init(registry);
}

QCoro::Task<> runPushStep(platform::ServiceRegistry *registry)
{
    // The local shared pointer keeps the use case alive while its init() is suspended.
    const std::shared_ptr<FirebaseUsecase> usecase = registry->get<FirebaseUsecase>();
    co_await usecase->init();
}

} // namespace

EntryPointSteps programEntryPointSteps(platform::ServiceRegistry *registry, std::unique_ptr<QWidget> *rootSlot)
{
    // The lambdas only call coroutines and pass the registry as a parameter, which is copied into
    // the coroutine's frame. Both pointers are kept unowned, so the registry and the root slot
    // must outlive start-up.
    return {
        &bindToolkit,
        &platform::runTitleBarIfRequested,
        [registry] { return fillRegistry(registry); },
        [registry] { return runPushStep(registry); },
        [registry, rootSlot] {
            *rootSlot = std::make_unique<MainApp>(registry);
            const QString placementFile =
                platform::ActiveImplementation<platform::PlatformFolders>::get().applicationDataFolder() + u"/window.json";
            platform::showWithRememberedPlacement(rootSlot->get(), placementFile, QSize(1280, 800));
        },
    };
}

} // namespace siteshell
