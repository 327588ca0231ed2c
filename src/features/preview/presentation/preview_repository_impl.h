#pragma once

#include "core/presentation/build_context_service.h"
#include "features/preview/domain/preview_repository.h"

#include <memory>

namespace siteshell {

class PreviewRepositoryImpl final : public PreviewRepository {
public:
    /// Built from the UI-context holder, which it does not keep.
    explicit PreviewRepositoryImpl(const std::shared_ptr<BuildContextService> &) {}
};

} // namespace siteshell
