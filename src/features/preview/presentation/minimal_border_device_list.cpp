/*
 * Builds one monitor description per target platform, each with its own painter. All share one
 * window rectangle and the string "minimal-border-desktop", so the platform and the name made from
 * it tell them apart.
 */
#include "features/preview/presentation/minimal_border_device_list.h"

#include "features/preview/presentation/fixed_desktop_frame_painter.h"

#include <memory>

namespace siteshell {
namespace {

/// A 1920 by 1080 window at the top-left corner of the monitor's screen.
const QRectF &windowPosition()
{
    // The second point is the bottom-right corner, not a size; the two agree only because the
    // rectangle starts at 0, 0.
    static const QRectF position(QPointF(0, 0), QPointF(1920, 1080));
    return position;
}

} // namespace

QList<platform::DeviceInfo> minimalBorderDeviceList()
{
    using platform::TargetPlatform;
    QList<platform::DeviceInfo> devices;
    for (const TargetPlatform target : {TargetPlatform::Android, TargetPlatform::Fuchsia, TargetPlatform::IOS,
                                        TargetPlatform::Linux, TargetPlatform::MacOS, TargetPlatform::Windows}) {
        // The description and its painter get the same target and rectangle, and must stay in
        // step.
        devices.append(platform::genericDesktopMonitor(
            target, QStringLiteral("minimal-border-desktop"),
            u"Minimal Border Desktop " + platform::targetPlatformName(target), windowPosition(),
            std::make_shared<FixedGenericDesktopMonitorFramePainter>(target, windowPosition())));
    }
    return devices;
}

} // namespace siteshell
