#pragma once

#include "features/config/domain/record_fields.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace siteshell {

/// What activating a menu entry does.
enum class LinkType { custom, email, call, share, unknown };

/// "LinkType.email".
QString textForm(LinkType linkType);
/// The value's name ("email").
QString linkTypeName(LinkType linkType);
/// The link kind whose name the value is (compared exactly), or nothing when the value is absent;
/// an argument error that lists the names for any other value.
std::optional<LinkType> linkTypeFromJson(const QJsonValue &value);

/// One entry of the bottom bar or of a drawer menu.
struct MenuItem {
    std::optional<QString> name;
    /// The address of the entry's icon image.
    std::optional<QString> icon;
    std::optional<LinkType> link_type;
    std::optional<QString> link;
    std::optional<QString> visibility;
    std::optional<bool> is_default;

    static MenuItem fromJson(const QJsonObject &json, const QString &path = {});
    /// The field table: every field with its key and kind, in the reading order.
    static std::span<const Field<MenuItem>> fields();
};

/// Reads a menu entry's "icon" object: its "original_url" member.
class IconConverter {
public:
    static std::optional<QString> fromJson(const std::optional<QJsonObject> &json, const QString &path = {});
};

} // namespace siteshell
