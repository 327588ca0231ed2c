// The mapper's conversions of configuration records into presentation records (written by hand, not generated).
#include "core/mappr.g.h"

#include "core/presentation/color_converter.h"

namespace siteshell {
namespace {

/// An absent text stays absent without reaching the converter.
std::optional<QColor> toColor(const std::optional<QString> &text)
{
    if (!text) {
        return std::nullopt;
    }
    // Malformed text makes the converter throw, and nothing here catches it, so one bad colour
    // ends the whole conversion. "#336699" has six digits, so it gains "FF" in front and becomes
    // the opaque FF336699.
    return ColorConverter::converter(*text);
}

// Overload resolution on the row's type picks between this plain copy and the colour conversion
// below.
template <typename Source, typename Target, typename Value>
void mapField(const CopiedField<Source, Target, Value> &field, const Source &source, Target &target)
{
    target.*field.to = source.*field.from;
}

template <typename Source, typename Target>
void mapField(const ConvertedColour<Source, Target> &field, const Source &source, Target &target)
{
    target.*field.to = toColor(source.*field.from);
}

/// Makes the presentation record field by field, in the table's order (absent gives absent).
template <typename Source, typename Target>
std::shared_ptr<const Target> mapFields(const std::shared_ptr<const Source> &source,
                                        std::span<const PField<Source, Target>> table)
{
    // Tested before the loop, because each row dereferences the source.
    if (!source) {
        return nullptr;
    }
    Target target;
    for (const PField<Source, Target> &field : table) {
        // A row holds one of the field kinds; visiting it selects the matching mapField at compile
        // time, so a new kind needs its own overload.
        std::visit([&](const auto &row) { mapField(row, *source, target); }, field);
    }
    // The record is filled as a local and shared only once complete, so an exception midway leaves
    // no half-filled record behind.
    return std::make_shared<const Target>(std::move(target));
}

} // namespace

std::shared_ptr<const PConfig> MapprBase::mapConfigToPConfig(const std::shared_ptr<const Config> &source)
{
    if (!source) {
        return nullptr;
    }
    PConfig target;
    // Each nested section may be absent on its own; its pointer then stays null in the result.
    target.design = mapDesignToPDesignNullable(source->design);
    target.navPopupMenus = mapNavPopupMenusToPNavPopupMenusNullable(source->navPopupMenus);
    target.navBottomBar = mapNavBottomBarToPNavBottomBarNullable(source->navBottomBar);
    // These two sections have no conversion step and are assigned as they stand.
    target.admob = source->admob;
    target.permissions = source->permissions;
    return std::make_shared<const PConfig>(std::move(target));
}

std::shared_ptr<const PDesign> MapprBase::mapDesignToPDesignNullable(const std::shared_ptr<const Design> &source)
{
    // With both types spelled out, the table argument may convert to the span parameter instead of
    // having to match it for deduction.
    return mapFields<Design, PDesign>(source, kPDesignFields);
}

std::shared_ptr<const PNavPopupMenus> MapprBase::mapNavPopupMenusToPNavPopupMenusNullable(
    const std::shared_ptr<const NavPopupMenus> &source)
{
    return mapFields<NavPopupMenus, PNavPopupMenus>(source, kPNavPopupMenusFields);
}

std::shared_ptr<const PNavBottomBar> MapprBase::mapNavBottomBarToPNavBottomBarNullable(
    const std::shared_ptr<const NavBottomBar> &source)
{
    return mapFields<NavBottomBar, PNavBottomBar>(source, kPNavBottomBarFields);
}

} // namespace siteshell
