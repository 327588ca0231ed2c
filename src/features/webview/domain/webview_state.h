#pragma once

#include <QUrl>

#include <optional>

namespace siteshell {

/// The address the web view is to show; none in the initial state.
struct WebviewState {
    std::optional<QUrl> url;
};

} // namespace siteshell
