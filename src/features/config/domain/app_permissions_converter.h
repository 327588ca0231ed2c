#pragma once

#include "features/config/domain/app_permission.h"

#include <QJsonValue>

namespace siteshell {

/// Reads "permissions": an object whose keys foregroundLocation, backgroundLocation, camera and
/// microphone allow their permission when their value is true or the text "true". Anything that
/// is not an object, and absence, give no list. Never fails.
class AppPermissionsConverter {
public:
    static SharedList<AppPermission> fromJson(const QJsonValue &json);
};

} // namespace siteshell
