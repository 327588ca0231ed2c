/*
 * Builds the main window's widget tree and decides what closing the window means. The constructor
 * calls build(), which nests the device-preview wrapper, the three state-holder scopes, the
 * application shell and the web screen, from the outside in. enableTray() comes afterwards, and a
 * coroutine adds the bottom bar's entries once the configuration is read. Closing, hiding and
 * ending meet in closeEvent(), which goes by the tray's state and _closingForGood. Several
 * callbacks keep the registry as a raw pointer, so it has to outlive the window.
 */
#include "app/main_app.h"

#include "app/site_settings_composition.h"
#include "build_settings.h"
#include "features/bottom_navigation_bar/presentation/app_bottom_navigation_bar.h"
#include "features/config/domain/i_config_repository.h"
#include "features/javascript_channel/domain/i_js_channel_repository.h"
#include "features/permissions/domain/i_permissions_service.h"
#include "features/preview/presentation/minimal_border_device_list.h"
#include "features/privacy_policy_screen/domain/cubit/privacy_policy_cubit_cubit.h"
#include "features/site_settings/presentation/site_settings_window.h"
#include "features/webview/domain/webview_bloc.h"
#include "features/webview/presentation/webview_widget.h"
#include "features/webview_header/domain/webview_header_bloc.h"
#include "platform/analytics/posthog_client.h"
#include "platform/async/detached.h"
#include "platform/state/state_holder_scope.h"
#include "platform/ui/app_shell.h"
#include "platform/ui/theme.h"
#include "platform/web_view/leave_guard.h"
#include "platform/web_view/site_data.h"
#include "platform/web_window/web_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

namespace siteshell {
namespace {

platform::Theme applicationTheme()
{
    platform::Theme theme;
    theme.textButtonForeground = Qt::white;
    theme.textButtonBackground = QColor::fromRgba(MainApp::kTextButtonBackground);
    theme.animationDurationMs = 200;
    return theme;
}

} // namespace

// init() must have filled the registry first. The device list is complete before the body runs,
// which matters because build() copies it into the preview settings.
MainApp::MainApp(platform::ServiceRegistry *registry, QWidget *parent)
    : QWidget(parent),
      _buildContextService(registry->get<BuildContextService>()),
      _devices(platform::builtInDeviceCatalogue() + minimalBorderDeviceList())
{
    // The page-to-app channel does nothing here, but the window is made only where it is there.
    registry->require<IJsChannelRepository>();
    setObjectName(QStringLiteral("mainApp"));
    setWindowTitle(QString::fromUtf8(build_settings::kAppName));
    resize(1280, 800);
    platform::useLightTheme(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(build(registry));
    // The opener can be kept beyond this object's life, so it holds a QPointer: once the window is
    // gone, a request does nothing instead of reaching a deleted object.
    platform::WebWindow::setSiteSettingsOpener([self = QPointer(this)](const QUrl &page) {
        if (self) {
            self->openSiteSettings(page);
        }
    });
}

// A close becomes hiding only while the tray icon is visible and neither the tray's quitting nor
// closeWithoutAsking() is under way. Otherwise the base class decides, and only an accepted close
// takes the other windows along and, with a tray, ends the event loop.
void MainApp::closeEvent(QCloseEvent *event)
{
    // The page has agreed to leave by now; with a tray the window only goes out of sight.
    if (_tray && _tray->isVisible() && !_tray->isQuitting() && !_closingForGood) {
        event->ignore();
        hide();
        _tray->noteWindowHidden();
        return;
    }
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        platform::WebWindow::closeAll();
        if (_tray) {
            QApplication::quit();
        }
    }
}

void MainApp::closeWithoutAsking()
{
    platform::LeaveGuard::setAskingPages(false);
    // Set before close(), which delivers the close event synchronously: with the flag still false,
    // a visible tray would make closeEvent() hide the window and keep the program running.
    _closingForGood = true;
    // Hiding the window keeps its placement for the next start, as the user's closing does.
    close();
    // Whatever became of the main window's close (it may never have been shown), no other window stays.
    platform::WebWindow::closeAll();
}

void MainApp::enableTray(platform::ServiceRegistry *registry)
{
    if (_tray) {
        return;
    }
    _tray = platform::ProgramTray::create(this);
    if (_tray) {
        // Opens over the desktop as it is: the window may stay in the tray meanwhile.
        _tray->setProgramEntries({{QStringLiteral("Site settings\u2026"), [this] { openSiteSettings(currentPage()); },
                                   QStringLiteral("traySiteSettings"), /*showsWindow=*/false}});
        platform::startDetached(fillTrayEntries(QPointer(this), registry));
    }
}

void MainApp::openSiteSettings(const QUrl &page)
{
    // The QPointer is null before the first opening and again if the window was destroyed;
    // qobject_cast passes null through, so both cases make a new window, owned by this one.
    auto *window = qobject_cast<SiteSettingsWindow *>(_siteSettings.data());
    if (!window) {
        window = new SiteSettingsWindow(makeSiteSettingsRepository(), this);
        _siteSettings = window;
    }
    window->showFor(platform::originOfAddress(page));
}

QUrl MainApp::currentPage() const
{
    const auto *screen = findChild<WebviewWidget *>();
    return screen ? QUrl(screen->currentUrl()) : QUrl();
}

QCoro::Task<> MainApp::fillTrayEntries(QPointer<MainApp> self, platform::ServiceRegistry *registry)
{
    // The main window may be destroyed during this wait, hence the QPointer parameter and the test
    // of self before a member is touched.
    const std::shared_ptr<const Config> config = co_await registry->get<IConfigRepository>()->getConfig();
    if (!self || !config || !config->navBottomBar || !config->navBottomBar->menu) {
        co_return;
    }
    const QList<MenuItem> menu = *config->navBottomBar->menu;
    const std::shared_ptr<WebviewBloc> pages = registry->get<WebviewBloc>();
    QList<platform::ProgramTray::Entry> entries;
    // Each action runs after this coroutine has ended, so it holds its own copy of the menu, its
    // index and a share of the holder. With three items the indices are 0, 1 and 2; an item
    // without a name gives an entry with empty text.
    for (int index = 0; index < menu.size(); ++index) {
        // The bar's own decision for each entry: open the page, hand a link on, or share.
        entries.append({menu[index].name.value_or(QString()),
                        [menu, index, pages] {
                            platform::runReportingErrors(
                                [&] { carryOutBarEntryAction(barEntryAction(menu, index), *pages); });
                        },
                        QString(), /*showsWindow=*/true});
    }
    self->_tray->setEntries(entries);
}

QWidget *MainApp::build(platform::ServiceRegistry *registry)
{
    platform::DevicePreviewSettings preview;
    preview.enabled = false;
    preview.toolbarVisible = false;
    preview.devices = _devices;
    preview.storage = platform::PreviewStorage::none;
    preview.backgroundColor = Qt::white;
    auto *devicePreview = new platform::DevicePreview(std::move(preview));

    platform::AppShellSettings shell;
    shell.theme = applicationTheme();
    shell.supportedLocales = {QLocale(QLocale::English, QLocale::UnitedStates)};
    shell.routeObservers.emplace_back([](const QString &route) {
        // Made when the first route is reported and reused for later ones, so
        // PosthogClient::shared() is not called here before a route is shown.
        static platform::PosthogScreenObserver observer(platform::PosthogClient::shared());
        observer.didShowRoute(route);
    });
    shell.builder = &platform::DevicePreview::appBuilder;
    // The shell is placed before its home screen is built, so that the screen finds its scopes.
    devicePreview->setContent(composeScreen(registry, [this, registry, &shell](QWidget *scope) -> QWidget * {
        // The settings are captured by reference and moved from, which works because
        // composeScreen() calls makeContent once, before build() returns. The inner function may
        // run later and therefore captures no local of build().
        return new platform::AppShell(
            std::move(shell),
            [this, registry](QWidget *parent) -> QWidget * {
                auto *screen = new WebviewWidget(registry->get<IPermissionsService>(), parent);
                connect(screen, &WebviewWidget::siteSettingsRequested, this, &MainApp::openSiteSettings);
                return screen;
            },
            scope);
    }));
    return devicePreview;
}

QWidget *MainApp::composeScreen(platform::ServiceRegistry *registry,
                                const std::function<QWidget *(QWidget *scope)> &makeContent)
{
    // The state holders shared by the screen, each obtained at its first lookup from below.
    auto *headerScope = new platform::StateHolderScope<WebviewHeaderBloc>([registry] {
        auto bloc = registry->get<WebviewHeaderBloc>();
        bloc->add(WebviewHeaderInit{});
        return bloc;
    });
    auto *webviewScope =
        new platform::StateHolderScope<WebviewBloc>([registry] { return registry->get<WebviewBloc>(); });
    headerScope->setChild(webviewScope);
    auto *consentScope = new platform::StateHolderScope<PrivacyPolicyCubitCubit>(
        [registry] { return registry->get<PrivacyPolicyCubitCubit>(); });
    webviewScope->setChild(consentScope);
    // Comes last, when the three scopes are already linked to one another, so that a widget built
    // by makeContent can find each of them above it.
    consentScope->setChild(makeContent(consentScope));
    return headerScope;
}

} // namespace siteshell
