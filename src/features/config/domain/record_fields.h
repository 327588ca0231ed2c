#pragma once
// The field tables of the configuration's records. Each record's reader (its ".g.cpp") lists every
// field once, with its document key and its kind, in the order the reader reads them; reading, the
// records' JSON form and the presentation's colour lists all walk that table.

#include "features/config/domain/app_permission.h"

#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <span>
#include <stdexcept>
#include <variant>

namespace siteshell {

struct AdUnit;
struct MenuItem;
enum class LinkType;

/// How a key is read (the rules in json_reading.h).
enum class FieldKind {
    boolean, ///< JSON true or false
    text, ///< a string, stored unchanged
    colour, ///< a string, stored unchanged; the presentation record holds it as a colour
    integer, ///< any number, truncated toward zero
    linkType, ///< one of the link kinds' names
    icon, ///< an object whose "original_url" member is the text
    list, ///< an array of objects, each read by its element's reader
};

/// One field of `Record`: its document key, its kind and the member that holds it.
template <typename Record> struct Field {
    using Member =
        std::variant<std::optional<bool> Record::*, std::optional<QString> Record::*, std::optional<qint64> Record::*,
                     std::optional<LinkType> Record::*, SharedList<MenuItem> Record::*, SharedList<AdUnit> Record::*>;

    QLatin1StringView key;
    FieldKind kind;
    Member member;
};

/// The rows of a field table, one maker per kind, so that a row's kind always fits its member.
namespace field {

template <typename Record> constexpr Field<Record> boolean(const char *key, std::optional<bool> Record::*member)
{
    return {QLatin1StringView(key), FieldKind::boolean, member};
}

template <typename Record> constexpr Field<Record> text(const char *key, std::optional<QString> Record::*member)
{
    return {QLatin1StringView(key), FieldKind::text, member};
}

template <typename Record> constexpr Field<Record> colour(const char *key, std::optional<QString> Record::*member)
{
    return {QLatin1StringView(key), FieldKind::colour, member};
}

template <typename Record> constexpr Field<Record> integer(const char *key, std::optional<qint64> Record::*member)
{
    return {QLatin1StringView(key), FieldKind::integer, member};
}

template <typename Record> constexpr Field<Record> linkType(const char *key, std::optional<LinkType> Record::*member)
{
    return {QLatin1StringView(key), FieldKind::linkType, member};
}

template <typename Record> constexpr Field<Record> icon(const char *key, std::optional<QString> Record::*member)
{
    return {QLatin1StringView(key), FieldKind::icon, member};
}

template <typename Record, typename Element>
constexpr Field<Record> list(const char *key, SharedList<Element> Record::*member)
{
    return {QLatin1StringView(key), FieldKind::list, member};
}

} // namespace field

/// The document key of `member`, from its record's table (`Record::fields()`).
template <typename Record, typename Value> QLatin1StringView fieldKey(Value Record::*member)
{
    for (const Field<Record> &field : Record::fields()) {
        const auto *candidate = std::get_if<Value Record::*>(&field.member);
        if (candidate && *candidate == member) {
            return field.key;
        }
    }
    throw std::logic_error("a member that is missing from its record's field table");
}

} // namespace siteshell
