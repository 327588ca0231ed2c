#pragma once

#include "features/permissions/domain/i_permissions_service.h"

namespace siteshell {

/// Holds no state; asks the operating system through the active runtime permission service.
class PermissionsService final : public IPermissionsService {
public:
    QCoro::Task<bool> requestGeolocation(QList<AppPermission> allowed) override;
    QCoro::Task<bool> requestWebViewPermissions(QList<AppPermission> allowed,
                                                platform::PermissionRequest request) override;
};

} // namespace siteshell
