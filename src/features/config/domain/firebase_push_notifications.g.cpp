// FirebasePushNotifications::fromJson and its field table (written by hand, not generated).
#include "features/config/domain/firebase_push_notifications.h"
#include "features/config/domain/json_reading.h"

namespace siteshell {
namespace {

// Both rows are plain text: a missing key or null leaves the member empty, and any other
// non-string value is a type error. When both are wrong, project_id is the one reported, being
// read first.
constexpr Field<FirebasePushNotifications> kFields[] = {
    field::text("project_id", &FirebasePushNotifications::project_id),
    field::text("service_account", &FirebasePushNotifications::service_account),
};

} // namespace

std::span<const Field<FirebasePushNotifications>> FirebasePushNotifications::fields()
{
    return kFields;
}

FirebasePushNotifications FirebasePushNotifications::fromJson(const QJsonObject &json, const QString &path)
{
    return JsonFields(json, path).record(fields());
}

} // namespace siteshell
