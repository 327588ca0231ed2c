#pragma once

#include "features/config/domain/config.h"

#include <memory>

namespace siteshell {

/// The configuration the screen composes its chrome from; always present.
struct WebviewHeaderState {
    std::shared_ptr<const Config> config = std::make_shared<const Config>();
};

} // namespace siteshell
