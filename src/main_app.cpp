/*
 * Builds the content of the main window: an AppShell whose home is a label with the application
 * name, wrapped in a DevicePreview. The constructor fills its members first, then calls build(),
 * which reads the device list from them, and lays the result out edge to edge. The preview is
 * switched off here but still wraps the shell.
 */
#include "main_app.h"

#include "build_settings.h"
#include "features/javascript_channel/domain/i_js_channel_repository.h"
#include "features/preview/presentation/minimal_border_device_list.h"
#include "platform/analytics/posthog_client.h"
#include "platform/ui/app_shell.h"

#include <QLabel>
#include <QVBoxLayout>

namespace siteshell {
namespace {

platform::Theme applicationTheme()
{
    platform::Theme theme;
    theme.textButtonForeground = Qt::white;
    // fromRgba() keeps the alpha byte of the constant; the QColor constructor that takes a QRgb
    // would drop it.
    theme.textButtonBackground = QColor::fromRgba(MainApp::kTextButtonBackground);
    theme.animationDurationMs = 200;
    return theme;
}

/// Stands in for the web view screen as the home route.
QWidget *makeHomeScreen()
{
    auto *home = new QLabel(QString::fromUtf8(build_settings::kAppName));
    home->setObjectName(QStringLiteral("homeScreen"));
    home->setAlignment(Qt::AlignCenter);
    home->setAutoFillBackground(true);
    return home;
}

} // namespace

MainApp::MainApp(platform::ServiceRegistry *registry, QWidget *parent)
    : QWidget(parent),
      _buildContextService(registry->get<BuildContextService>()),
      _devices(platform::builtInDeviceCatalogue() + minimalBorderDeviceList())
{
    // The result is not kept: the line is here only for the lookup itself.
    registry->get<IJsChannelRepository>();
    setObjectName(QStringLiteral("mainApp"));
    setWindowTitle(QString::fromUtf8(build_settings::kAppName));
    resize(1280, 800);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(build(registry));
}

QWidget *MainApp::build(platform::ServiceRegistry *)
{
    platform::AppShellSettings shell;
    shell.theme = applicationTheme();
    shell.supportedLocales = {QLocale(QLocale::English, QLocale::UnitedStates)};
    shell.routeObservers.emplace_back([](const QString &route) {
        // Made when the first route is shown and kept for the whole process, so later routes share
        // one observer, which refers to the shared client.
        static platform::PosthogScreenObserver observer(platform::PosthogClient::shared());
        observer.didShowRoute(route);
    });
    shell.builder = &platform::DevicePreview::appBuilder;
    // The settings are moved from here, so anything set on them must come before this line.
    auto *appShell = new platform::AppShell(std::move(shell), makeHomeScreen());

    platform::DevicePreviewSettings preview;
    preview.enabled = false;
    preview.toolbarVisible = false;
    preview.devices = _devices;
    preview.storage = platform::PreviewStorage::none;
    preview.backgroundColor = Qt::white;
    return new platform::DevicePreview(std::move(preview), appShell);
}

} // namespace siteshell
