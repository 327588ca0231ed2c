#include "platform/permissions/runtime_permissions.h"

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
    if (!installed()) {
        installed() = std::make_shared<DesktopRuntimePermissions>();
    }
    return *installed();
}

void RuntimePermissions::install(std::shared_ptr<RuntimePermissions> service)
{
    installed() = std::move(service);
}

QCoro::Task<PermissionStatus> DesktopRuntimePermissions::request(RuntimePermission)
{
    co_return PermissionStatus::granted;
}

} // namespace siteshell::platform
