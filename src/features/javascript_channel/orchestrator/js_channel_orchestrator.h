#pragma once

#include "features/config/domain/i_config_repository.h"
#include "features/javascript_channel/domain/i_js_channel_repository.h"
#include "platform/async/detached.h"

#include <memory>

namespace siteshell {

/// Sets up the script channel where the program runs as a web page; built only there.
class JsChannelOrchestrator {
public:
    JsChannelOrchestrator(std::shared_ptr<IJsChannelRepository> channel, std::shared_ptr<IConfigRepository> config)
        : _channel(std::move(channel)), _config(std::move(config))
    {
        // The channel's failure (the stub's "not implemented") is reported, never fatal.
        platform::startDetached(_channel->setUpChannel());
    }

private:
    std::shared_ptr<IJsChannelRepository> _channel;
    std::shared_ptr<IConfigRepository> _config;
};

} // namespace siteshell
