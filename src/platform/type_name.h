#pragma once

#include <string>
#include <typeinfo>

namespace siteshell::platform {

/// A type's name as written in source ("siteshell::WebviewBloc"), for error messages.
std::string readableTypeName(const std::type_info &type);

} // namespace siteshell::platform
