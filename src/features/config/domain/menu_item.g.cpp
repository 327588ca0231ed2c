// MenuItem::fromJson and its field table, with the link kinds and the icon (written by hand, not generated).
#include "features/config/domain/menu_item.h"
#include "features/config/domain/json_reading.h"

#include <array>

namespace siteshell {
namespace {

// Sets which names can be read and their order in the error message. A new enumerator needs an
// entry here as well as a case in linkTypeName.
constexpr std::array kLinkTypes{LinkType::custom, LinkType::email, LinkType::call, LinkType::share, LinkType::unknown};

constexpr Field<MenuItem> kFields[] = {
    field::text("name", &MenuItem::name),
    field::icon("icon", &MenuItem::icon),
    field::linkType("link_type", &MenuItem::link_type),
    field::text("link", &MenuItem::link),
    field::text("visibility", &MenuItem::visibility),
    field::boolean("is_default", &MenuItem::is_default),
};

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

std::optional<LinkType> linkTypeFromJson(const QJsonValue &value)
{
    // JsonFields::value has already turned null into undefined, so a null "link_type" also ends
    // here. A JSON null passed in directly would reach the error below.
    if (value.isUndefined()) {
        return std::nullopt;
    }
    QStringList names;
    // The names gathered along the way are complete only when nothing matched, which is when the
    // message needs them. "Email" differs from "email" in case, so it runs through all five and
    // throws.
    for (const LinkType linkType : kLinkTypes) {
        if (value.isString() && value.toString() == linkTypeName(linkType)) {
            return linkType;
        }
        names.append(linkTypeName(linkType));
    }
    const QString message =
        u'`' + jsonTextForm(value) + u"` is not one of the supported values: " + names.join(QStringLiteral(", "));
    throw ConfigArgumentError(message.toStdString());
}

QString textForm(LinkType linkType)
{
    return u"LinkType." + linkTypeName(linkType);
}

// The caller's object(key) has already rejected a value that is not an object. The result is empty
// both when the icon is absent and when its "original_url" is.
std::optional<QString> IconConverter::fromJson(const std::optional<QJsonObject> &json, const QString &path)
{
    if (!json) {
        return std::nullopt;
    }
    return JsonFields(*json, path).text(QStringLiteral("original_url"));
}

std::span<const Field<MenuItem>> MenuItem::fields()
{
    return kFields;
}

MenuItem MenuItem::fromJson(const QJsonObject &json, const QString &path)
{
    return JsonFields(json, path).record(fields());
}

} // namespace siteshell
