#pragma once
// When the site cannot be reached: what the user is told.

#include "platform/web_view/web_resource_error.h"

#include <QString>

#include <optional>

namespace siteshell::platform {

/// The sentence the offline view says for a failed load of the page, or nothing when the failure
/// is not for want of a connection (the server's own error page, a load given up on purpose).
std::optional<QString> unreachableSentence(const WebResourceError &error);

} // namespace siteshell::platform
