#pragma once

#include "platform/device_preview/device_preview.h"

namespace siteshell {

/// A desktop monitor drawn as a thin border around its screen, with no foot. Unlike the generic
/// painter, it adds the configured stand height to the frame, not a fixed allowance.
class FixedGenericDesktopMonitorFramePainter final : public platform::GenericDesktopMonitorFramePainter {
public:
    FixedGenericDesktopMonitorFramePainter(platform::TargetPlatform platform, const QRectF &windowPosition);

    QSizeF calculateFrameSize() const override;
};

} // namespace siteshell
