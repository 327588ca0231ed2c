// AdUnit::fromJson, the reader of one advertising unit (written by hand, not generated).
#include "features/config/domain/ad_unit.h"
#include "features/config/domain/json_reading.h"

namespace siteshell {

// Fills one unit key by key from a JsonFields over its object. An absent or null key leaves its
// field empty, while a value of another type throws ConfigTypeError naming the key under path. A
// fractional show_after loses its fraction, so 2.9 becomes 2.
AdUnit AdUnit::fromJson(const QJsonObject &json, const QString &path)
{
    const JsonFields fields(json, path);
    AdUnit unit;
    unit.id = fields.text(QStringLiteral("id"));
    unit.title = fields.text(QStringLiteral("title"));
    unit.type = fields.text(QStringLiteral("type"));
    unit.unit_id = fields.text(QStringLiteral("unit_id"));
    unit.show_after = fields.integer(QStringLiteral("show_after"));
    unit.position = fields.text(QStringLiteral("position"));
    unit.url_type = fields.text(QStringLiteral("url_type"));
    unit.url = fields.text(QStringLiteral("url"));
    return unit;
}

} // namespace siteshell
