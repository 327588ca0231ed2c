#pragma once

#include "features/config/domain/record_fields.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace siteshell {

/// The "firebase_push_notifications" section; read but not acted on in this build.
struct FirebasePushNotifications {
    std::optional<QString> project_id;
    std::optional<QString> service_account;

    static FirebasePushNotifications fromJson(const QJsonObject &json, const QString &path = {});
    /// The field table: every field with its key and kind, in the reading order.
    static std::span<const Field<FirebasePushNotifications>> fields();
};

} // namespace siteshell
