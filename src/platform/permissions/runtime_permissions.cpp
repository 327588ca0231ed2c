/*
 * Keeps one replaceable permission service in a function-local static, which active() fills with
 * the desktop's own when it is empty. That one grants at once unless a running portal is there to
 * decide.
 */
#include "platform/permissions/runtime_permissions.h"

#ifdef SITESHELL_HAS_DBUS
#include "platform/permissions/desktop_portal.h"
#endif

namespace siteshell::platform {
namespace {

std::shared_ptr<RuntimePermissions> &installed()
{
    static std::shared_ptr<RuntimePermissions> service;
    return service;
}

} // namespace

QString runtimePermissionName(RuntimePermission permission)
{
    switch (permission) {
    case RuntimePermission::camera: return QStringLiteral("camera");
    case RuntimePermission::microphone: return QStringLiteral("microphone");
    case RuntimePermission::locationWhenInUse: return QStringLiteral("locationWhenInUse");
    case RuntimePermission::location: return QStringLiteral("location");
    case RuntimePermission::locationAlways: return QStringLiteral("locationAlways");
    }
    return {};
}

RuntimePermissions &RuntimePermissions::active()
{
    // Installing null therefore brings the desktop's own service back at the next call.
    if (!installed()) {
        installed() = std::make_shared<DesktopRuntimePermissions>();
    }
    return *installed();
}

void RuntimePermissions::install(std::shared_ptr<RuntimePermissions> service)
{
    // Frees the old service unless someone else shares it, so a reference from active() must not
    // be used after this.
    installed() = std::move(service);
}

QCoro::Task<PermissionStatus> DesktopRuntimePermissions::request(RuntimePermission permission)
{
#ifdef SITESHELL_HAS_DBUS
    // Where the desktop runs a permission portal (sandboxed or policy-managed desktops), it decides.
    if (permission != RuntimePermission::microphone && portal::isAvailable()) {
        // All three location kinds take the second branch and ask the same question; a failed
        // portal call gives false, hence denied.
        const bool allowed = permission == RuntimePermission::camera ? co_await portal::accessCamera()
                                                                     : co_await portal::accessLocation();
        co_return allowed ? PermissionStatus::granted : PermissionStatus::denied;
    }
#else
    Q_UNUSED(permission)
#endif
    co_return PermissionStatus::granted;
}

} // namespace siteshell::platform
