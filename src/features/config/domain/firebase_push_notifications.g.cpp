// FirebasePushNotifications::fromJson, the reader of the push-message section (written by hand, not generated).
#include "features/config/domain/firebase_push_notifications.h"
#include "features/config/domain/json_reading.h"

namespace siteshell {

FirebasePushNotifications FirebasePushNotifications::fromJson(const QJsonObject &json, const QString &path)
{
    const JsonFields fields(json, path);
    FirebasePushNotifications push;
    push.project_id = fields.text(QStringLiteral("project_id"));
    push.service_account = fields.text(QStringLiteral("service_account"));
    return push;
}

} // namespace siteshell
