// MenuItem::fromJson, the reader of one menu entry, with its link kinds and icon (written by hand, not generated).
#include "features/config/domain/menu_item.h"
#include "features/config/domain/json_reading.h"

#include <array>

namespace siteshell {
namespace {

// readLinkType searches this array and quotes its names, in this order, in its error message. An
// enumerator left out here would be rejected when read, even though linkTypeName can spell it.
constexpr std::array kLinkTypes{LinkType::custom, LinkType::email, LinkType::call, LinkType::share, LinkType::unknown};

// An absent key gives nothing, while "unknown" is an accepted text of its own and not a fallback.
// Matching is exact and case-sensitive: "email" gives LinkType::email, but "Email" goes through
// the whole array and throws, listing the names gathered on the way.
std::optional<LinkType> readLinkType(const JsonFields &fields)
{
    const QJsonValue value = fields.value(QStringLiteral("link_type"));
    if (value.isUndefined()) {
        return std::nullopt;
    }
    QStringList names;
    for (const LinkType linkType : kLinkTypes) {
        // A value that is not a string, such as 3, matches nothing here and so ends in the same
        // ConfigArgumentError as an unsupported text.
        if (value.isString() && value.toString() == linkTypeName(linkType)) {
            return linkType;
        }
        names.append(linkTypeName(linkType));
    }
    const QString message =
        u'`' + jsonTextForm(value) + u"` is not one of the supported values: " + names.join(QStringLiteral(", "));
    throw ConfigArgumentError(message.toStdString());
}

} // namespace

QString linkTypeName(LinkType linkType)
{
    switch (linkType) {
    case LinkType::custom: return QStringLiteral("custom");
    case LinkType::email: return QStringLiteral("email");
    case LinkType::call: return QStringLiteral("call");
    case LinkType::share: return QStringLiteral("share");
    case LinkType::unknown: return QStringLiteral("unknown");
    }
    return {};
}

QString textForm(LinkType linkType)
{
    return u"LinkType." + linkTypeName(linkType);
}

std::optional<QString> IconConverter::fromJson(const std::optional<QJsonObject> &json, const QString &path)
{
    // An entry without an icon and an icon object without "original_url" both give nothing, so the
    // caller cannot tell them apart.
    if (!json) {
        return std::nullopt;
    }
    return JsonFields(*json, path).text(QStringLiteral("original_url"));
}

MenuItem MenuItem::fromJson(const QJsonObject &json, const QString &path)
{
    // JsonFields keeps a reference to the object, so it must not outlive `json`.
    const JsonFields fields(json, path);
    MenuItem item;
    item.name = fields.text(QStringLiteral("name"));
    item.icon = IconConverter::fromJson(fields.object(QStringLiteral("icon")), fields.keyPath(QStringLiteral("icon")));
    item.link_type = readLinkType(fields);
    item.link = fields.text(QStringLiteral("link"));
    item.visibility = fields.text(QStringLiteral("visibility"));
    item.is_default = fields.boolean(QStringLiteral("is_default"));
    return item;
}

} // namespace siteshell
