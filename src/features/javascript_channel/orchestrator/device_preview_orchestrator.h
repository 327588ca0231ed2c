#pragma once

#include "features/preview/domain/preview_repository.h"

#include <memory>

namespace siteshell {

/// Coordinates the device preview for the script channel; it has no operations yet.
class DevicePreviewOrchestrator {
public:
    /// Built from the preview repository, which it does not keep.
    explicit DevicePreviewOrchestrator(const std::shared_ptr<PreviewRepository> &) {}
};

} // namespace siteshell
