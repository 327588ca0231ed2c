#pragma once
// The presentation records' field tables: for each field, the configuration field it is made from.
// The mapper walks a table in its order, which is the mapping order (so the first colour in it that
// fails to convert decides the error); the colour lists walk the same tables and take each colour's
// document key from the configuration record's own table.

#include "features/config/domain/menu_item.h"
#include "features/config/domain/record_fields.h"

#include <QColor>
#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <span>
#include <variant>

namespace siteshell {

/// A field taken over unchanged: a switch, a text or a list (the very same list).
template <typename Source, typename Target, typename Value> struct CopiedField {
    Value Source::*from;
    Value Target::*to;
};

/// A colour text that becomes a colour.
template <typename Source, typename Target> struct ConvertedColour {
    std::optional<QString> Source::*from;
    std::optional<QColor> Target::*to;
};

/// One row of a presentation record's table.
template <typename Source, typename Target>
using PField =
    std::variant<CopiedField<Source, Target, std::optional<bool>>, CopiedField<Source, Target, std::optional<QString>>,
                 CopiedField<Source, Target, SharedList<MenuItem>>, ConvertedColour<Source, Target>>;

namespace pfield {

template <typename Source, typename Target, typename Value>
constexpr PField<Source, Target> copied(Value Source::*from, Value Target::*to)
{
    return CopiedField<Source, Target, Value>{from, to};
}

template <typename Source, typename Target>
constexpr PField<Source, Target> converted(std::optional<QString> Source::*from, std::optional<QColor> Target::*to)
{
    return ConvertedColour<Source, Target>{from, to};
}

} // namespace pfield

/// A colour drawn on a background of the same record, for the contrast check.
template <typename Target> struct ColourOn {
    std::optional<QColor> Target::*colour;
    std::optional<QColor> Target::*background;
};

/// The document key of the colour text that the colour `member` is made from.
template <typename Source, typename Target>
QLatin1StringView colourKey(std::span<const PField<Source, Target>> table, std::optional<QColor> Target::*member)
{
    for (const PField<Source, Target> &field : table) {
        const auto *colour = std::get_if<ConvertedColour<Source, Target>>(&field);
        if (colour && colour->to == member) {
            return fieldKey(colour->from);
        }
    }
    throw std::logic_error("a colour that is missing from its presentation record's table");
}

} // namespace siteshell
