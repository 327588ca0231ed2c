#pragma once
// The script channel is not part of this build.

#include "features/javascript_channel/domain/i_js_channel_repository.h"
#include "features/javascript_channel/orchestrator/device_preview_orchestrator.h"

#include <memory>
#include <stdexcept>

namespace siteshell {

class NotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class JsChannelRepository final : public IJsChannelRepository {
public:
    QCoro::Task<> setUpChannel() override
    {
        throw NotImplementedError("The script channel is not implemented in this build");
        co_return;
    }
};

class RepositoryExportModule {
public:
    /// A new stub repository; it keeps nothing of the orchestrator.
    std::shared_ptr<IJsChannelRepository> getJsChannelRepository(const std::shared_ptr<DevicePreviewOrchestrator> &)
    {
        return std::make_shared<JsChannelRepository>();
    }
};

} // namespace siteshell
