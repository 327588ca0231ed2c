#pragma once

#include <variant>

namespace siteshell {

/// Load the configuration.
struct WebviewHeaderInit {};

using WebviewHeaderEvent = std::variant<WebviewHeaderInit>;

} // namespace siteshell
