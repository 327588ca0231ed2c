/*
 * Answers the web view's capability requests by combining two gates, the configuration's allowed
 * list and the operating system's runtime permissions. The list is checked first, and a runtime
 * permission is requested only for a capability it allows. Requests are awaited one at a time
 * through isGranted, and both methods reduce the outcome to a single yes or no.
 */
#include "features/permissions/data/permissions_service.h"

#include "platform/console.h"
#include "platform/permissions/runtime_permissions.h"

namespace siteshell {
namespace {

using platform::PermissionResourceType;
using platform::PermissionStatus;
using platform::RuntimePermission;
using platform::RuntimePermissions;

QString trueOrFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Any status other than granted counts as a no.
QCoro::Task<bool> isGranted(RuntimePermission permission)
{
    co_return co_await RuntimePermissions::active().request(permission) == PermissionStatus::granted;
}

} // namespace

// The arguments are taken by value so that the coroutine owns them while it is suspended. The
// answer covers the whole request: one disallowed or denied capability makes it false.
QCoro::Task<bool> PermissionsService::requestWebViewPermissions(QList<AppPermission> allowed,
                                                                platform::PermissionRequest request)
{
    const bool cameraAllowed = allowed.contains(AppPermission::camera);
    const bool microphoneAllowed = allowed.contains(AppPermission::microphone);
    platform::printLine(u"resources: " + platform::textForm(request.resources));
    platform::printLine(u"allowed: " + textForm(allowed));
    platform::printLine(u"isAllowed(AppPermission.camera): " + trueOrFalse(cameraAllowed));
    platform::printLine(u"isAllowed(AppPermission.microphone): " + trueOrFalse(microphoneAllowed));

    // The runtime permissions to ask for, each once, in the order they were first needed.
    QList<RuntimePermission> toRequest;
    bool refused = false;
    // Skips duplicates: a request naming both cameraAndMicrophone and camera asks for the camera
    // once.
    auto need = [&toRequest](RuntimePermission permission) {
        if (!toRequest.contains(permission)) {
            toRequest.append(permission);
        }
    };
    // The combined resource is all or nothing: with only the camera allowed, it adds no permission
    // and marks the request as refused.
    if (request.resources.contains(PermissionResourceType::cameraAndMicrophone)) {
        if (cameraAllowed && microphoneAllowed) {
            need(RuntimePermission::camera);
            need(RuntimePermission::microphone);
        } else {
            refused = true;
        }
    }
    if (request.resources.contains(PermissionResourceType::camera)) {
        if (cameraAllowed) {
            need(RuntimePermission::camera);
        } else {
            refused = true;
        }
    }
    if (request.resources.contains(PermissionResourceType::microphone)) {
        if (microphoneAllowed) {
            need(RuntimePermission::microphone);
        } else {
            refused = true;
        }
    }
    // With nothing to ask the system, the answer rests on `refused` alone.
    if (toRequest.isEmpty()) {
        co_return !refused;
    }
    // In the loop, co_await must stay the left operand of &&, since the other order would skip the
    // remaining requests after the first denial.
    bool allGranted = true;
    for (const RuntimePermission permission : toRequest) {
        // Asked one after the other, and even when the answer is already decided.
        allGranted = co_await isGranted(permission) && allGranted;
    }
    // A partly allowed request still asks for its allowed part: with separate camera and
    // microphone resources and only the camera allowed, the camera is requested and the result is
    // false.
    co_return allGranted && !refused;
}

// Either kind of location access is enough for a yes, so a denied background request does not undo
// a granted foreground one.
QCoro::Task<bool> PermissionsService::requestGeolocation(QList<AppPermission> allowed)
{
    platform::printLine(u"geolocation request allowed: " + textForm(allowed));
    const bool foreground = allowed.contains(AppPermission::foregroundLocation);
    const bool background = allowed.contains(AppPermission::backgroundLocation);
    if (!foreground && !background) {
        co_return false;
    }
    bool foregroundResult = false;
    if (foreground) {
        foregroundResult = co_await isGranted(RuntimePermission::locationWhenInUse);
    }
    bool backgroundResult = false;
    // locationAlways is requested only once location has been granted; a denial there ends the
    // background branch.
    if (background && co_await isGranted(RuntimePermission::location)) {
        backgroundResult = co_await isGranted(RuntimePermission::locationAlways);
    }
    co_return foregroundResult || backgroundResult;
}

} // namespace siteshell
