/*
 * Runs one launch or share as a detached coroutine, choosing the platform service by the
 * alternative that the variant holds.
 */
#include "core/link_actions.h"

#include "platform/async/detached.h"
#include "platform/plugins/active_implementation.h"
#include "platform/share/share_sheet.h"

namespace siteshell {
namespace {

// Takes the action by value: the coroutine's frame must own it, since startPlatformAction()
// returns while the platform call may still be suspended.
QCoro::Task<> perform(std::variant<LaunchAction, ShareAction> action)
{
    if (const auto *launch = std::get_if<LaunchAction>(&action)) {
        co_await platform::ActiveImplementation<platform::UrlLauncher>::get().launchUrl(launch->url, launch->mode);
    } else {
        co_await platform::ActiveImplementation<platform::ShareSheet>::get().share(std::get<ShareAction>(action).text);
    }
}

} // namespace

void startPlatformAction(const std::variant<LaunchAction, ShareAction> &action)
{
    platform::startDetached(perform(action));
}

} // namespace siteshell
