/*
 * Gives the generic monitor painter one fixed set of measurements, in which only the platform and
 * the window position vary, and computes the frame's size from the body and the configured stand.
 */
#include "features/preview/presentation/fixed_desktop_frame_painter.h"

namespace siteshell {
namespace {

platform::DesktopMonitorFrameSettings minimalBorderSettings(platform::TargetPlatform platform,
                                                            const QRectF &windowPosition)
{
    platform::DesktopMonitorFrameSettings settings;
    settings.platform = platform;
    settings.windowPosition = windowPosition;
    settings.outerBodyColor = QColor::fromRgba(platform::colors::monitorBody);
    // The corners tighten towards the inside: 30 for the outer body, 20 for the inner one, 10 for
    // the screen and 6 for the window.
    settings.outerBodyRadius = 30;
    settings.innerBodyColor = QColor::fromRgba(platform::colors::monitorBezel);
    settings.innerBodyRadius = 20;
    settings.innerBodyInsets = QMarginsF(6, 6, 6, 6);
    settings.screenInsets = QMarginsF(6, 6, 6, 6);
    settings.screenRadius = 10;
    settings.windowRadius = 6;
    settings.standSize = QSizeF(0, 0);
    settings.standFootWidth = 0;
    settings.standFootHeight = 0;
    return settings;
}

} // namespace

FixedGenericDesktopMonitorFramePainter::FixedGenericDesktopMonitorFramePainter(platform::TargetPlatform platform,
                                                                               const QRectF &windowPosition)
    : GenericDesktopMonitorFramePainter(minimalBorderSettings(platform, windowPosition))
{}

QSizeF FixedGenericDesktopMonitorFramePainter::calculateFrameSize() const
{
    // Only the stand's height counts, not its width. With the zero stand above, a body of 1000 by
    // 700 gives a frame of 1000 by 700; a stand 50 high would make it 1000 by 750.
    const QSizeF body = bodySize();
    return {body.width(), body.height() + settings().standSize.height()};
}

} // namespace siteshell
