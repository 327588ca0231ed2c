#pragma once

#include "features/config/domain/i_config_repository.h"
#include "features/webview_header/domain/webview_header_event.h"
#include "features/webview_header/domain/webview_header_state.h"
#include "platform/state/state_holder.h"

#include <memory>

namespace siteshell {

/// Carries the configuration to the screen: an empty one at first, the real one once loaded.
class WebviewHeaderBloc : public platform::Bloc<WebviewHeaderBloc, WebviewHeaderEvent, WebviewHeaderState> {
public:
    explicit WebviewHeaderBloc(std::shared_ptr<IConfigRepository> configRepository);

private:
    QCoro::Task<> onInit(WebviewHeaderInit event);

    std::shared_ptr<IConfigRepository> _configRepository;
};

} // namespace siteshell
