#pragma once

#include "platform/device_preview/device_preview.h"

#include <QList>

namespace siteshell {

/// Six desktop-monitor devices with a minimal border, one per target platform: android, fuchsia,
/// iOS, linux, macOS, windows. Each call builds six new devices with six new painters.
QList<platform::DeviceInfo> minimalBorderDeviceList();

} // namespace siteshell
