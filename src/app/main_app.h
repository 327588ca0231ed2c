#pragma once
// The root component: the device-preview wrapper, the state-holder scopes and the application shell.

#include "core/presentation/build_context_service.h"
#include "platform/device_preview/device_preview.h"
#include "platform/registry/service_registry.h"
#include "platform/tray/program_tray.h"
#include "platform/ui/theme.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace siteshell {

class MainApp : public QWidget {
    Q_OBJECT
public:
    /// The shell's colours for text buttons that set none of their own.
    static constexpr QRgb kTextButtonBackground = platform::colors::accent;

    explicit MainApp(platform::ServiceRegistry *registry, QWidget *parent = nullptr);

    /// The devices offered by the preview tool: its catalogue, then the minimal-border desktops.
    const QList<platform::DeviceInfo> &devices() const { return _devices; }

    /// Gives the program its tray icon, with the bottom bar's entries in its menu; closing the
    /// window then keeps the program running there. Nothing when the desktop shows no tray.
    void enableTray(platform::ServiceRegistry *registry);
    platform::ProgramTray *tray() const { return _tray; }

    /// Closes the window and the program's other windows at once, as the user's closing does but
    /// without asking their pages about leaving, and also where the tray would keep the program:
    /// the system is ending the program (shutdown, logout, its terminal closed).
    void closeWithoutAsking();

    /// Shows the site settings (a window of its own), with the origin of `page` first.
    void openSiteSettings(const QUrl &page);

    /// The three state-holder scopes that the screen shares, outermost first: the header's holder
    /// (a new one from `registry`, sent WebviewHeaderInit), then the registry's page-address and
    /// consent holders, each obtained at its first lookup from below. `makeContent` builds what the
    /// innermost scope holds, with that scope as its parent; the outermost scope is returned.
    static QWidget *composeScreen(platform::ServiceRegistry *registry,
                                  const std::function<QWidget *(QWidget *scope)> &makeContent);

protected:
    /// The program ends with its main window: the other windows close with it.
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *build(platform::ServiceRegistry *registry);

    static QCoro::Task<> fillTrayEntries(QPointer<MainApp> self, platform::ServiceRegistry *registry);

    /// The address of the page the screen shows; empty before it shows one.
    QUrl currentPage() const;

    std::shared_ptr<BuildContextService> _buildContextService;
    /// Made when first opened, kept (hidden) once closed.
    QPointer<QWidget> _siteSettings;
    platform::ProgramTray *_tray = nullptr;
    bool _closingForGood = false;
    QList<platform::DeviceInfo> _devices;
};

} // namespace siteshell
