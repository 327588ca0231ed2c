#pragma once
// What a tap on a chrome entry asks the platform to do, and doing it without waiting.

#include "platform/url_launcher/url_launcher.h"

#include <QString>
#include <QUrl>

#include <variant>

namespace siteshell {

struct LaunchAction {
    QUrl url;
    platform::LaunchMode mode;
};
struct ShareAction {
    QString text;
};

/// Starts the launch or the share; the result is not awaited and a failure shows nothing.
void startPlatformAction(const std::variant<LaunchAction, ShareAction> &action);

} // namespace siteshell
