// AdMob::fromJson, the reader of the advertising section (written by hand, not generated).
#include "features/config/domain/admob.h"
#include "features/config/domain/json_reading.h"

namespace siteshell {

AdMob AdMob::fromJson(const QJsonObject &json, const QString &path)
{
    const JsonFields fields(json, path);
    AdMob admob;
    admob.enabled = fields.boolean(QStringLiteral("enabled"));
    admob.app_id = fields.text(QStringLiteral("app_id"));
    admob.ad_units = fields.list<AdUnit>(QStringLiteral("ad_units"));
    return admob;
}

} // namespace siteshell
