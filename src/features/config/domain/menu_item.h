#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace siteshell {

/// What activating a menu entry does.
enum class LinkType { custom, email, call, share, unknown };

/// "LinkType.email".
QString textForm(LinkType linkType);
/// The value's name ("email").
QString linkTypeName(LinkType linkType);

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
};

/// Reads a menu entry's "icon" object: its "original_url" member.
class IconConverter {
public:
    static std::optional<QString> fromJson(const std::optional<QJsonObject> &json, const QString &path = {});
};

} // namespace siteshell
