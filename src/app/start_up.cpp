// Start-up and end, in the order they run:
//
//  Before the application object
//   1. the platform's implementations are installed (web view, folders, share sheet, preferences,
//      windows, launcher), each registration guarded on its own;
//   2. without a graphics device, the toolkit draws in software;
//  After the application object
//   3. the desktop's colour scheme is asked for, to be read when the engine starts;
//   4. steps.afterApplicationObject(): a program may end here (arguments it does not take);
//   5. the engine is set up: the program's dictionaries, software drawing without a graphics card;
//   6. steps.afterEngineSetUp();
//   7. the system's quit signals close the window without asking;
//   8. steps.beforeHoldingWork(): the program may hand its start to a running instance and end;
//   9. the work that can wait (the chrome's images) waits for the first page;
//  Inside the event loop, the entry point (runEntryPoint())
//  10. the toolkit is bound; a separate web window's title-bar process runs its title bar and
//      nothing else;
//  11. the registry is filled (configureDependencies), the push step is awaited, the root is
//      mounted and shown once its screen is ready;
//  After the event loop
//  12. the root window goes before the engine's profile, which goes last.

#include "app/start_up.h"

#include "app/locator.h"
#include "app/main_app.h"
#include "app/plugin_registrant.h"
#include "build_settings.h"
#include "features/config/data/config_document.h"
#include "features/firebase/domain/firebase_usecase.h"
#include "features/webview/domain/home_address.h"
#include "features/webview/domain/site_origins.h"
#include "features/webview/domain/webview_bloc.h"
#include "features/webview/presentation/webview_widget.h"
#include "platform/async/after_start_up.h"
#include "platform/async/detached.h"
#include "platform/autostart/autostart.h"
#include "platform/console.h"
#include "platform/folders/platform_folders.h"
#include "platform/notifications/desktop_notifications.h"
#include "platform/plugins/active_implementation.h"
#include "platform/quit_signals/quit_signals.h"
#include "platform/single_instance/single_instance.h"
#include "platform/ui/window_placement.h"
#include "platform/web_view/color_scheme.h"
#include "platform/web_view/software_rendering.h"
#include "platform/web_view/spell_check.h"
#include "platform/web_view/web_profile.h"
#include "platform/web_view/web_view.h"
#include "platform/web_window/title_bar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QPointer>
#include <QTimer>

#include <thread>

namespace siteshell {

int runProgram(int &argc, char **argv, const std::function<std::unique_ptr<StartUpSteps>()> &makeSteps)
{
    registerPlatformPlugins();
    platform::setUpDrawingBeforeApplication();

    QApplication app(argc, argv);
    // Answered while the program starts; read when the engine starts.
    platform::startReadingDesktopColorScheme();
    const std::unique_ptr<StartUpSteps> steps = makeSteps();
    const QStringList arguments = app.arguments().mid(1);
    if (const std::optional<int> status = steps->afterApplicationObject(arguments)) {
        return *status;
    }
    platform::useProgramDictionaries();
    platform::setUpDrawingAfterApplication();
    steps->afterEngineSetUp();

    // Asked by the system to end (shutdown, logout, Ctrl+C, its terminal closed), the program ends
    // as closing its window does, without asking the page: nobody may be there to answer. The
    // event loop ends a turn later, after what the closing started (the placement is written at once).
    platform::callOnQuitSignals(&app, [&steps](int) {
        if (auto *mainApp = qobject_cast<MainApp *>(steps->root.get())) {
            mainApp->closeWithoutAsking();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    if (const std::optional<int> status = steps->beforeHoldingWork(arguments)) {
        return *status;
    }
    // The chrome's images from the site wait until the first page has loaded and drawn its first
    // frames (a few seconds at most).
    platform::holdWorkUntilStarted(std::chrono::seconds(3));
    startEntryPoint(arguments, steps.get());

    const int status = QApplication::exec();
    // Every page goes before the browser profile that it uses.
    steps->root.reset();
    platform::releaseWebEngine();
    return status;
}

QCoro::Task<> runEntryPoint(QStringList arguments, StartUpSteps *steps)
{
    steps->bindToolkit();
    if (steps->isTitleBarProcess(arguments)) {
        co_return;
    }
    co_await steps->configureDependencies();
    co_await steps->pushStartUp();
    steps->mountRoot();
}

void startEntryPoint(QStringList arguments, StartUpSteps *steps)
{
    platform::startDetached(runEntryPoint(std::move(arguments), steps), [](std::exception_ptr error) {
        platform::printErrorLine(u"Start-up failed: " + platform::describeError(std::move(error)));
        // Queued, so that it also ends a loop that has not started yet when start-up fails at once.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    });
}

// The steps every program of ours shares.

StartUpSteps::~StartUpSteps() = default;

std::optional<int> StartUpSteps::afterApplicationObject(const QStringList &)
{
    return std::nullopt;
}

void StartUpSteps::afterEngineSetUp() {}

std::optional<int> StartUpSteps::beforeHoldingWork(const QStringList &)
{
    return std::nullopt;
}

void StartUpSteps::bindToolkit()
{
    Q_ASSERT_X(QCoreApplication::instance() != nullptr, "bindToolkit", "the application object must exist");
    QApplication::setApplicationDisplayName(QString::fromUtf8(build_settings::kAppName));
}

bool StartUpSteps::isTitleBarProcess(const QStringList &arguments)
{
    return platform::runTitleBarIfRequested(arguments);
}

QCoro::Task<> StartUpSteps::configureDependencies()
{
    return siteshell::configureDependencies(_registry);
}

QCoro::Task<> StartUpSteps::pushStartUp()
{
    const std::shared_ptr<FirebaseUsecase> usecase = _registry->get<FirebaseUsecase>();
    co_await usecase->init();
}

namespace {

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

} // namespace

void StartUpSteps::mountRoot()
{
    auto app = std::make_unique<MainApp>(_registry);
    if (build_settings::kTray) {
        app->enableTray(_registry);
    }
    // Started with the session: the program waits in its tray (when it has one).
    const bool hidden = _startHidden && app->tray();
    root = std::move(app);
    if (!hidden) {
        showWhenReady(root.get());
    }
    if (_openAtStart) {
        openWhenStarted(_registry->get<WebviewBloc>(), *_openAtStart);
    }
}

// The program's own steps.

namespace {

QSet<QString> builtInSiteOrigins()
{
    try {
        return siteOrigins(std::make_shared<const Config>(readConfigDocument(builtInConfigDocument())), homeAddress());
    } catch (const std::exception &) {
        // The build checks the document; without it, only the home address is the site's.
        return siteOrigins(nullptr, homeAddress());
    }
}

class ProgramStartUpSteps final : public StartUpSteps {
public:
    using StartUpSteps::StartUpSteps;

    std::optional<int> beforeHoldingWork(const QStringList &arguments) override
    {
        if (const std::optional<int> status = openTheStartArgument(arguments)) {
            return status;
        }
        _startHidden = arguments.contains(QString::fromLatin1(platform::kStartHiddenArgument));
        // The font database is filled at its first use, the chrome's first paint, on the thread that
        // also starts the page; filling it on another thread meanwhile keeps that thread free.
        _fontWarmUp.emplace([] { QFontDatabase::families(); });
        return std::nullopt;
    }

private:
    /// Opens an address given at the start where it belongs, or hands it to the running instance;
    /// a status ends this start.
    std::optional<int> openTheStartArgument(const QStringList &arguments)
    {
        // A second start brings the running window to the front instead (a web window's title-bar
        // process is part of the running instance, not a start by the user).
        if (platform::titleBarWindowNumber(arguments)) {
            return std::nullopt;
        }
        // An address to open: a page of the site opens in the program, another site's in the
        // browser, and anything else is refused.
        const StartArgument start = programStartArgument(arguments);
        switch (start.kind) {
        case StartArgument::Kind::refuse: platform::printErrorLine(start.message); return 2;
        case StartArgument::Kind::openInBrowser: return QDesktopServices::openUrl(start.url) ? 0 : 1;
        case StartArgument::Kind::openInProgram: _openAtStart = start.url; break;
        case StartArgument::Kind::none: break;
        }
        // Without a channel (no private place for it), the program runs on its own.
        if (const auto channel = platform::instanceChannel(QCoreApplication::applicationName())) {
            platform::SingleInstance::Start started =
                platform::SingleInstance::start(*channel, _openAtStart, [this](std::optional<QUrl> address) {
                    platform::bringToFront(root.get());
                    if (address) {
                        openHandedOverAddress(registry(), *address);
                    }
                });
            if (started.handedOver) {
                return 0;
            }
            _instance = std::move(started.instance);
        }
        platform::DesktopNotifications::setWindowToFront([this] { platform::bringToFront(root.get()); });
        platform::DesktopNotifications::setSiteOrigin(&isBuiltInSiteOrigin);
        return std::nullopt;
    }

    std::unique_ptr<platform::SingleInstance> _instance;
    std::optional<std::jthread> _fontWarmUp;
};

} // namespace

std::unique_ptr<StartUpSteps> programStartUpSteps(platform::ServiceRegistry *registry)
{
    return std::make_unique<ProgramStartUpSteps>(registry);
}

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

} // namespace siteshell
