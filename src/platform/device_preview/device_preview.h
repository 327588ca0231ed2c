#pragma once
// A device-preview tool: a catalogue of devices, a desktop-monitor frame, and a wrapper that can
// show its content inside a device's frame. Switched off, the wrapper passes its content through.

#include "platform/ui/theme.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <memory>

class QPainter;

namespace siteshell::platform {

enum class TargetPlatform { Android, Fuchsia, IOS, Linux, MacOS, Windows };
enum class DeviceType { Phone, Tablet, Desktop, Laptop };

/// The platform's name as the catalogue spells it ("android", "iOS", "macOS", ...).
QString targetPlatformName(TargetPlatform platform);

struct DeviceIdentifier {
    DeviceType type;
    TargetPlatform platform;
    QString name;
};

class DeviceFramePainter {
public:
    virtual ~DeviceFramePainter() = default;
    virtual QSizeF calculateFrameSize() const = 0;
    /// Where the device's screen lies inside a frame of calculateFrameSize().
    virtual QRectF screenRect() const = 0;
    virtual void paint(QPainter &painter) const = 0;
};

struct DeviceInfo {
    DeviceIdentifier identifier;
    QString name;
    QSizeF frameSize;
    QSizeF screenSize;
    QMarginsF safeAreas;
    double pixelRatio = 1;
    std::shared_ptr<const DeviceFramePainter> framePainter;
};

struct DesktopMonitorFrameSettings {
    TargetPlatform platform = TargetPlatform::Windows;
    QSizeF monitorScreenSize = QSizeF(1920, 1080);
    QRectF windowPosition = QRectF(0, 0, 1920, 1080);
    QColor outerBodyColor = QColor::fromRgba(colors::monitorBody);
    double outerBodyRadius = 20;
    QColor innerBodyColor = QColor::fromRgba(colors::monitorBezel);
    double innerBodyRadius = 10;
    QMarginsF innerBodyInsets = QMarginsF(20, 20, 20, 20);
    QMarginsF screenInsets = QMarginsF(20, 20, 20, 20);
    double screenRadius = 4;
    double windowRadius = 6;
    QSizeF standSize = QSizeF(300, 120);
    double standFootWidth = 500;
    double standFootHeight = 20;
};

/// A monitor with a body around its screen and a stand below, with the platform's application
/// window drawn on the screen.
class GenericDesktopMonitorFramePainter : public DeviceFramePainter {
public:
    /// The height added below the body for the stand, whatever stand size is configured.
    static constexpr double kStandAllowance = 160;

    explicit GenericDesktopMonitorFramePainter(DesktopMonitorFrameSettings settings);

    const DesktopMonitorFrameSettings &settings() const { return _settings; }

    QSizeF calculateFrameSize() const override;
    QRectF screenRect() const override;
    void paint(QPainter &painter) const override;

protected:
    QSizeF bodySize() const;

private:
    DesktopMonitorFrameSettings _settings;
};

/// The height of an application window's title bar on `platform`.
double windowTitleBarHeight(TargetPlatform platform);

/// A desktop-monitor device whose sizes derive from its painter: the frame from the painter's
/// calculateFrameSize, the screen from the window less its title bar; no safe areas, pixel ratio 2.
DeviceInfo genericDesktopMonitor(TargetPlatform platform, const QString &id, const QString &name,
                                 const QRectF &windowPosition,
                                 std::shared_ptr<const GenericDesktopMonitorFramePainter> framePainter);

/// The tool's own devices, by family: iOS, Android, Windows, macOS, Linux.
QList<DeviceInfo> builtInDeviceCatalogue();

enum class PreviewStorage { none };

struct DevicePreviewSettings {
    bool enabled = false;
    /// Read by nothing: this preview has no toolbar; kept because the root component sets it.
    bool toolbarVisible = false;
    QList<DeviceInfo> devices;
    /// Read by nothing: the preview stores none of its settings; kept because the root component sets it.
    PreviewStorage storage = PreviewStorage::none;
    QColor backgroundColor = Qt::white;
};

/// The wrapper. Switched off it shows its content directly, filling itself; switched on it draws
/// the first device's frame scaled into itself and places the content on the frame's screen.
class DevicePreview : public QWidget {
    Q_OBJECT
public:
    explicit DevicePreview(DevicePreviewSettings settings, QWidget *parent = nullptr);

    /// Places the content (once).
    void setContent(QWidget *content);

    const DevicePreviewSettings &settings() const { return _settings; }
    QWidget *content() const { return _content; }

    /// The application builder: with the tool off it returns the content unchanged.
    static QWidget *appBuilder(QWidget *content) { return content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF frameRect() const;

    bool isShowingFrame() const { return _settings.enabled && !_settings.devices.isEmpty(); }

    DevicePreviewSettings _settings;
    QWidget *_content = nullptr;
};

} // namespace siteshell::platform
