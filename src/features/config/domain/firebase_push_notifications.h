#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace siteshell {

/// The "firebase_push_notifications" section; read but not acted on in this build.
struct FirebasePushNotifications {
    std::optional<QString> project_id;
    std::optional<QString> service_account;

    static FirebasePushNotifications fromJson(const QJsonObject &json, const QString &path = {});
};

} // namespace siteshell
