// AdMob::fromJson, the reader of the advertising section, and its field table (written by hand, not generated).
#include "features/config/domain/admob.h"
#include "features/config/domain/json_reading.h"

namespace siteshell {
namespace {

constexpr Field<AdMob> kFields[] = {
    field::boolean("enabled", &AdMob::enabled),
    field::text("app_id", &AdMob::app_id),
    field::list("ad_units", &AdMob::ad_units),
};

} // namespace

std::span<const Field<AdMob>> AdMob::fields()
{
    return kFields;
}

AdMob AdMob::fromJson(const QJsonObject &json, const QString &path)
{
    return JsonFields(json, path).record(fields());
}

} // namespace siteshell
