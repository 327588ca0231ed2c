#pragma once

#include "features/config/domain/record_fields.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace siteshell {

/// One element of the advertising section's "ad_units"; read but not acted on in this build.
struct AdUnit {
    std::optional<QString> id;
    std::optional<QString> title;
    std::optional<QString> type;
    std::optional<QString> unit_id;
    std::optional<qint64> show_after;
    std::optional<QString> position;
    std::optional<QString> url_type;
    std::optional<QString> url;

    static AdUnit fromJson(const QJsonObject &json, const QString &path = {});
    /// The field table: every field with its key and kind, in the reading order.
    static std::span<const Field<AdUnit>> fields();
};

} // namespace siteshell
