#pragma once

#include "features/config/domain/app_permission.h"
#include "platform/web_view/web_view.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace siteshell {

/// Decides the web view's camera, microphone and location requests: the configuration must allow
/// each capability, and the operating system must grant it too.
class IPermissionsService {
public:
    virtual ~IPermissionsService() = default;
    virtual QCoro::Task<bool> requestGeolocation(QList<AppPermission> allowed) = 0;
    virtual QCoro::Task<bool> requestWebViewPermissions(QList<AppPermission> allowed,
                                                        platform::PermissionRequest request) = 0;
};

} // namespace siteshell
