#pragma once
// The operating system's runtime permissions of the program: camera, microphone and location.

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace siteshell::platform {

enum class RuntimePermission { camera, microphone, locationWhenInUse, location, locationAlways };
enum class PermissionStatus { denied, granted, restricted, limited, permanentlyDenied };

QString runtimePermissionName(RuntimePermission permission);

class RuntimePermissions {
public:
    virtual ~RuntimePermissions() = default;
    virtual QCoro::Task<PermissionStatus> request(RuntimePermission permission) = 0;

    /// The service in use: the installed one, or the desktop's own.
    static RuntimePermissions &active();
    static void install(std::shared_ptr<RuntimePermissions> service);
};

/// An ordinary desktop program is not restricted by the operating system: every request is granted,
/// except that on Linux a running permission portal is asked for the camera and the location (it
/// has no microphone interface). Windows' privacy settings would be asked here.
class DesktopRuntimePermissions final : public RuntimePermissions {
public:
    QCoro::Task<PermissionStatus> request(RuntimePermission permission) override;
};

} // namespace siteshell::platform
