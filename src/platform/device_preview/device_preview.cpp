#include "platform/device_preview/device_preview.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <utility>

namespace siteshell::platform {

QString targetPlatformName(TargetPlatform platform)
{
    switch (platform) {
    case TargetPlatform::Android: return QStringLiteral("android");
    case TargetPlatform::Fuchsia: return QStringLiteral("fuchsia");
    case TargetPlatform::IOS: return QStringLiteral("iOS");
    case TargetPlatform::Linux: return QStringLiteral("linux");
    case TargetPlatform::MacOS: return QStringLiteral("macOS");
    case TargetPlatform::Windows: return QStringLiteral("windows");
    }
    return {};
}

double windowTitleBarHeight(TargetPlatform platform)
{
    return platform == TargetPlatform::MacOS ? 30 : 40;
}

GenericDesktopMonitorFramePainter::GenericDesktopMonitorFramePainter(DesktopMonitorFrameSettings settings)
    : _settings(std::move(settings))
{}

QSizeF GenericDesktopMonitorFramePainter::bodySize() const
{
    const QMarginsF &inner = _settings.innerBodyInsets;
    const QMarginsF &screen = _settings.screenInsets;
    return {_settings.monitorScreenSize.width() + inner.left() + inner.right() + screen.left() + screen.right(),
            _settings.monitorScreenSize.height() + inner.top() + inner.bottom() + screen.top() + screen.bottom()};
}

QSizeF GenericDesktopMonitorFramePainter::calculateFrameSize() const
{
    const QSizeF body = bodySize();
    return {body.width(), body.height() + kStandAllowance};
}

QRectF GenericDesktopMonitorFramePainter::screenRect() const
{
    const QMarginsF &inner = _settings.innerBodyInsets;
    const QMarginsF &screen = _settings.screenInsets;
    return {QPointF(inner.left() + screen.left(), inner.top() + screen.top()), _settings.monitorScreenSize};
}

void GenericDesktopMonitorFramePainter::paint(QPainter &painter) const
{
    const QSizeF frame = calculateFrameSize();
    const QSizeF body = bodySize();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // Stand and foot, centred below the body.
    const double standTop = body.height();
    painter.setBrush(_settings.outerBodyColor);
    painter.drawRect(QRectF((frame.width() - _settings.standSize.width()) / 2, standTop, _settings.standSize.width(),
                            _settings.standSize.height()));
    painter.drawRoundedRect(QRectF((frame.width() - _settings.standFootWidth) / 2,
                                   standTop + _settings.standSize.height(), _settings.standFootWidth,
                                   _settings.standFootHeight),
                            4, 4);

    painter.drawRoundedRect(QRectF(QPointF(0, 0), body), _settings.outerBodyRadius, _settings.outerBodyRadius);
    painter.setBrush(_settings.innerBodyColor);
    const QRectF inner = QRectF(QPointF(0, 0), body) - _settings.innerBodyInsets;
    painter.drawRoundedRect(inner, _settings.innerBodyRadius, _settings.innerBodyRadius);

    // The application window on the screen, with its title bar.
    const QRectF screen = screenRect();
    QPainterPath screenShape;
    screenShape.addRoundedRect(screen, _settings.screenRadius, _settings.screenRadius);
    painter.fillPath(screenShape, QColor(0xFF202124));
    const QRectF window = _settings.windowPosition.translated(screen.topLeft()).intersected(screen);
    QPainterPath windowShape;
    windowShape.addRoundedRect(window, _settings.windowRadius, _settings.windowRadius);
    painter.fillPath(windowShape, QColor(0xFFE8EAED));
    painter.fillRect(QRectF(window.left(), window.top() + windowTitleBarHeight(_settings.platform), window.width(),
                            window.height() - windowTitleBarHeight(_settings.platform)),
                     Qt::white);
}

DeviceInfo genericDesktopMonitor(TargetPlatform platform, const QString &id, const QString &name,
                                 const QRectF &windowPosition,
                                 std::shared_ptr<const GenericDesktopMonitorFramePainter> framePainter)
{
    DeviceInfo device;
    device.identifier = {DeviceType::Desktop, platform, id};
    device.name = name;
    device.frameSize = framePainter->calculateFrameSize();
    device.screenSize = QSizeF(windowPosition.width(), windowPosition.height() - windowTitleBarHeight(platform));
    device.pixelRatio = 2;
    device.framePainter = std::move(framePainter);
    return device;
}

namespace {

/// A phone, tablet or laptop drawn as a rounded body around its screen.
class RoundedBodyPainter final : public DeviceFramePainter {
public:
    RoundedBodyPainter(QSizeF screen, double border, double radius) : _screen(screen), _border(border), _radius(radius)
    {}

    QSizeF calculateFrameSize() const override { return _screen + QSizeF(2 * _border, 2 * _border); }
    QRectF screenRect() const override { return {QPointF(_border, _border), _screen}; }
    void paint(QPainter &painter) const override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFF1C1C1E));
        painter.drawRoundedRect(QRectF(QPointF(0, 0), calculateFrameSize()), _radius, _radius);
    }

private:
    QSizeF _screen;
    double _border;
    double _radius;
};

DeviceInfo handheld(DeviceType type, TargetPlatform platform, const QString &id, const QString &name, QSizeF screen,
                    QMarginsF safeAreas, double pixelRatio)
{
    auto painter = std::make_shared<RoundedBodyPainter>(screen, type == DeviceType::Laptop ? 24 : 14,
                                                        type == DeviceType::Phone ? 48 : 24);
    return {{type, platform, id}, name, painter->calculateFrameSize(), screen, safeAreas, pixelRatio, painter};
}

DeviceInfo monitor(TargetPlatform platform, const QString &id, const QString &name)
{
    DesktopMonitorFrameSettings settings;
    settings.platform = platform;
    return genericDesktopMonitor(platform, id, name, settings.windowPosition,
                                 std::make_shared<GenericDesktopMonitorFramePainter>(settings));
}

} // namespace

QList<DeviceInfo> builtInDeviceCatalogue()
{
    using enum DeviceType;
    using enum TargetPlatform;
    return {
        handheld(Phone, IOS, QStringLiteral("iphone-13"), QStringLiteral("iPhone 13"), {390, 844}, {0, 47, 0, 34}, 3),
        handheld(Tablet, IOS, QStringLiteral("ipad"), QStringLiteral("iPad"), {810, 1080}, {0, 24, 0, 20}, 2),
        handheld(Phone, Android, QStringLiteral("medium-phone"), QStringLiteral("Medium Phone"), {412, 915},
                 {0, 24, 0, 0}, 2.625),
        handheld(Tablet, Android, QStringLiteral("medium-tablet"), QStringLiteral("Medium Tablet"), {800, 1280},
                 {0, 24, 0, 0}, 2),
        handheld(Laptop, Windows, QStringLiteral("laptop"), QStringLiteral("Windows Laptop"), {1366, 768}, {}, 1),
        monitor(Windows, QStringLiteral("wide-monitor"), QStringLiteral("Windows Wide Monitor")),
        handheld(Laptop, MacOS, QStringLiteral("macbook-pro"), QStringLiteral("MacBook Pro"), {1512, 982}, {}, 2),
        monitor(MacOS, QStringLiteral("wide-monitor"), QStringLiteral("macOS Wide Monitor")),
        handheld(Laptop, Linux, QStringLiteral("laptop"), QStringLiteral("Linux Laptop"), {1366, 768}, {}, 1),
        monitor(Linux, QStringLiteral("wide-monitor"), QStringLiteral("Linux Wide Monitor")),
    };
}

DevicePreview::DevicePreview(DevicePreviewSettings settings, QWidget *parent)
    : QWidget(parent), _settings(std::move(settings))
{
    setObjectName(QStringLiteral("devicePreview"));
    if (!isShowingFrame()) {
        // Switched off: the content fills the wrapper, as if the wrapper were not there.
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
}

void DevicePreview::setContent(QWidget *content)
{
    _content = content;
    if (isShowingFrame()) {
        content->setParent(this);
    } else {
        layout()->addWidget(content);
    }
}

QRectF DevicePreview::frameRect() const
{
    const QSizeF frame = _settings.devices.first().frameSize;
    const QSizeF fitted = frame.scaled(QSizeF(size()) * 0.95, Qt::KeepAspectRatio);
    return {QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted};
}

void DevicePreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!isShowingFrame() || !_content) {
        return;
    }
    const DeviceInfo &device = _settings.devices.first();
    const QRectF frame = frameRect();
    const double scale = frame.width() / device.frameSize.width();
    const QRectF screen = device.framePainter->screenRect();
    _content->setGeometry(QRectF(frame.topLeft() + screen.topLeft() * scale, screen.size() * scale).toRect());
}

void DevicePreview::paintEvent(QPaintEvent *)
{
    if (!isShowingFrame()) {
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), _settings.backgroundColor);
    const DeviceInfo &device = _settings.devices.first();
    const QRectF frame = frameRect();
    painter.translate(frame.topLeft());
    painter.scale(frame.width() / device.frameSize.width(), frame.height() / device.frameSize.height());
    device.framePainter->paint(painter);
}

} // namespace siteshell::platform
