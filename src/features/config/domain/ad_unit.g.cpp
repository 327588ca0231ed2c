// AdUnit::fromJson, the reader of one advertising unit, and its field table (written by hand, not generated).
#include "features/config/domain/ad_unit.h"
#include "features/config/domain/json_reading.h"

namespace siteshell {
namespace {

constexpr Field<AdUnit> kFields[] = {
    field::text("id", &AdUnit::id),
    field::text("title", &AdUnit::title),
    field::text("type", &AdUnit::type),
    field::text("unit_id", &AdUnit::unit_id),
    field::integer("show_after", &AdUnit::show_after),
    field::text("position", &AdUnit::position),
    field::text("url_type", &AdUnit::url_type),
    field::text("url", &AdUnit::url),
};

} // namespace

std::span<const Field<AdUnit>> AdUnit::fields()
{
    return kFields;
}

AdUnit AdUnit::fromJson(const QJsonObject &json, const QString &path)
{
    return JsonFields(json, path).record(fields());
}

} // namespace siteshell
