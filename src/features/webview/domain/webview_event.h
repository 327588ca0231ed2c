#pragma once

#include "platform/web_view/web_uri.h"

#include <QUrl>

#include <optional>
#include <variant>

namespace siteshell {

/// An address to navigate to.
struct SetUrl {
    QUrl url;
};

/// The web view started loading a page.
struct OnLoadStarted {
    std::optional<platform::WebUri> url;
};

/// The web view finished loading a page.
struct OnLoadStopped {
    std::optional<platform::WebUri> url;
};

using WebviewEvent = std::variant<SetUrl, OnLoadStarted, OnLoadStopped>;

} // namespace siteshell
