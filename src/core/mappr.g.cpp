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
    // Malformed text throws here and nothing in the mapper catches it, so one bad colour fails the
    // whole conversion: "#FFF" has three digits and ends in ColorFormatError.
    return ColorConverter::converter(*text);
}

} // namespace

// Converts the nested sections through the same functions that convert() uses for them alone, so a
// section comes out the same by either way. An absent section stays absent and does not stop the
// others.
std::shared_ptr<const PConfig> MapprBase::mapConfigToPConfig(const std::shared_ptr<const Config> &source)
{
    if (!source) {
        return nullptr;
    }
    PConfig target;
    target.design = mapDesignToPDesignNullable(source->design);
    target.navPopupMenus = mapNavPopupMenusToPNavPopupMenusNullable(source->navPopupMenus);
    target.navBottomBar = mapNavBottomBarToPNavBottomBarNullable(source->navBottomBar);
    target.admob = source->admob;
    target.permissions = source->permissions;
    // The record is filled while it is still mutable and then moved into a shared const object, so
    // holders can share it without one changing it for another.
    return std::make_shared<const PConfig>(std::move(target));
}

std::shared_ptr<const PDesign> MapprBase::mapDesignToPDesignNullable(const std::shared_ptr<const Design> &source)
{
    if (!source) {
        return nullptr;
    }
    PDesign target;
    target.show_app_header = source->show_app_header;
    target.show_website_title = source->show_website_title;
    target.show_custom_title = source->show_custom_title;
    target.custom_title = source->custom_title;
    target.show_website_domain = source->show_website_domain;
    target.title_alignment = source->title_alignment;
    target.show_back_and_forth_arrows = source->show_back_and_forth_arrows;
    target.show_kebab_menu = source->show_kebab_menu;
    // Text becomes a colour here once, so the readers of the presentation record need no parsing:
    // "#112233" gains the alpha FF and arrives as opaque 0xFF112233.
    target.background_color = toColor(source->background_color);
    target.border_color = toColor(source->border_color);
    target.icon_color = toColor(source->icon_color);
    target.text_color = toColor(source->text_color);
    return std::make_shared<const PDesign>(std::move(target));
}

std::shared_ptr<const PNavPopupMenus> MapprBase::mapNavPopupMenusToPNavPopupMenusNullable(
    const std::shared_ptr<const NavPopupMenus> &source)
{
    if (!source) {
        return nullptr;
    }
    PNavPopupMenus target;
    target.enable_popup_menus = source->enable_popup_menus;
    target.popup_title = source->popup_title;
    // As in the other sections, a missing colour is passed on as missing rather than replaced by a
    // default.
    target.background_color = toColor(source->background_color);
    target.text_color = toColor(source->text_color);
    target.separator_color = toColor(source->separator_color);
    target.enable_primary_menu = source->enable_primary_menu;
    target.primary_menu = source->primary_menu;
    target.enable_secondary_menu = source->enable_secondary_menu;
    target.secondary_menu = source->secondary_menu;
    return std::make_shared<const PNavPopupMenus>(std::move(target));
}

std::shared_ptr<const PNavBottomBar> MapprBase::mapNavBottomBarToPNavBottomBarNullable(
    const std::shared_ptr<const NavBottomBar> &source)
{
    if (!source) {
        return nullptr;
    }
    PNavBottomBar target;
    // An unset switch is copied as unset; showsBottomBar() later reads that as on.
    target.enable_bottom_bar = source->enable_bottom_bar;
    // Without a background the bar paints its own fallback colour, and without a border it draws
    // no line, so both must stay distinguishable from a configured colour.
    target.background_color = toColor(source->background_color);
    target.border_color = toColor(source->border_color);
    target.text_color = toColor(source->text_color);
    target.active_item_text_color = toColor(source->active_item_text_color);
    // Entries are not checked here: a link type that the bar cannot follow comes to light when
    // barEntryAction() handles the tap.
    target.menu = source->menu;
    return std::make_shared<const PNavBottomBar>(std::move(target));
}

} // namespace siteshell
