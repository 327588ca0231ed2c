#include "app/entry_point.h"

#include "app/locator_config.h"
#include "app/main_app.h"
#include "build_settings.h"
#include "features/config/data/config_document.h"
#include "features/firebase/domain/firebase_usecase.h"
#include "features/webview/domain/home_address.h"
#include "features/webview/domain/site_origins.h"
#include "features/webview/domain/webview_bloc.h"
#include "features/webview/presentation/webview_widget.h"
#include "platform/async/detached.h"
#include "platform/folders/platform_folders.h"
#include "platform/plugins/active_implementation.h"
#include "platform/ui/window_placement.h"
#include "platform/web_window/title_bar.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace siteshell {

QCoro::Task<> runEntryPoint(QStringList arguments, EntryPointSteps steps)
{
    steps.bindToolkit();
    if (steps.titleBarCheck(arguments)) {
        co_return;
    }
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
    const std::shared_ptr<FirebaseUsecase> usecase = registry->get<FirebaseUsecase>();
    co_await usecase->init();
}

/// Shows the root once its screen has its configuration and its first address (or after a short
/// while at the latest): a window shown earlier changes its layout under the page a moment later,
/// and every new size of the web view makes the engine draw the page again.
void showWhenReady(QWidget *root)
{
    const QString placementFile =
        platform::ActiveImplementation<platform::PlatformFolders>::get().applicationDataFolder() + u"/window.json";
    const auto show = [root = QPointer(root), placementFile, shown = std::make_shared<bool>(false)] {
        if (root && !std::exchange(*shown, true)) {
            platform::showWithRememberedPlacement(root, placementFile, QSize(1280, 800));
        }
    };
    auto *screen = root->findChild<WebviewWidget *>();
    if (!screen || screen->isReadyToShow()) {
        // At the next turn, after the page has started loading: making the native window takes a
        // while, and the page's start need not wait for it.
        QTimer::singleShot(0, root, show);
        return;
    }
    QObject::connect(screen, &WebviewWidget::readyToShow, root, show);
    constexpr int kLongestWaitMs = 500;
    QTimer::singleShot(kLongestWaitMs, root, show);
}

/// Opens `url` once the page-address holder has chosen its start address, so that the start
/// address does not replace it.
void openWhenStarted(std::shared_ptr<WebviewBloc> bloc, QUrl url)
{
    if (bloc->state().url) {
        bloc->add(SetUrl{url});
        return;
    }
    auto *once = new QObject(bloc.get());
    QObject::connect(bloc.get(), &platform::StateHolderBase::stateChanged, once, [bloc = bloc.get(), once, url] {
        if (bloc->state().url) {
            delete once;
            bloc->add(SetUrl{url});
        }
    });
}

QSet<QString> builtInSiteOrigins()
{
    try {
        return siteOrigins(std::make_shared<const Config>(readConfigDocument(builtInConfigDocument())), homeAddress());
    } catch (const std::exception &) {
        // The build checks the document; without it, only the home address is the site's.
        return siteOrigins(nullptr, homeAddress());
    }
}

} // namespace

StartArgument programStartArgument(const QStringList &arguments)
{
    // Most starts give no address; the configuration is not read for them.
    if (addressArgument(arguments).isEmpty()) {
        return {};
    }
    return decideStartArgument(arguments, builtInSiteOrigins(), QString::fromUtf8(build_settings::kUrlScheme),
                               QUrl(homeAddress()));
}

bool isBuiltInSiteOrigin(const QUrl &url)
{
    static const QSet<QString> origins = builtInSiteOrigins();
    return isSiteOrigin(url, origins);
}

void openHandedOverAddress(platform::ServiceRegistry *registry, const QUrl &url)
{
    const StartArgument start = programStartArgument({QString::fromUtf8(url.toEncoded())});
    if (start.kind == StartArgument::Kind::openInProgram && registry->isRegistered<WebviewBloc>()) {
        openWhenStarted(registry->get<WebviewBloc>(), start.url);
    }
}

EntryPointSteps programEntryPointSteps(platform::ServiceRegistry *registry, std::unique_ptr<QWidget> *rootSlot,
                                       bool startHidden, std::optional<QUrl> openAtStart)
{
    return {
        &bindToolkit,
        &platform::runTitleBarIfRequested,
        [registry] { return fillRegistry(registry); },
        [registry] { return runPushStep(registry); },
        [registry, rootSlot, startHidden, openAtStart] {
            auto app = std::make_unique<MainApp>(registry);
            if (build_settings::kTray) {
                app->enableTray(registry);
            }
            // Started with the session: the program waits in its tray (when it has one).
            const bool hidden = startHidden && app->tray();
            *rootSlot = std::move(app);
            if (!hidden) {
                showWhenReady(rootSlot->get());
            }
            if (openAtStart) {
                openWhenStarted(registry->get<WebviewBloc>(), *openAtStart);
            }
        },
    };
}

} // namespace siteshell
