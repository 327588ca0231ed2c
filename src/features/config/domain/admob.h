#pragma once

#include "features/config/domain/ad_unit.h"
#include "features/config/domain/app_permission.h"
#include "features/config/domain/record_fields.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace siteshell {

/// The "admob" section; read but not acted on in this build.
struct AdMob {
    std::optional<bool> enabled;
    std::optional<QString> app_id;
    SharedList<AdUnit> ad_units;

    static AdMob fromJson(const QJsonObject &json, const QString &path = {});
    /// The field table: every field with its key and kind, in the reading order.
    static std::span<const Field<AdMob>> fields();
};

} // namespace siteshell
