/*
 * Decides from the design alone what the header bar shows and in which order, without touching a
 * widget. The design's optional settings are first reduced to plain switches, which are then laid
 * out as a start list, a middle and an end list.
 */
#include "features/webview_header/presentation/header_layout.h"

namespace siteshell {

TitleAlignment getTitleAlignment(const std::optional<QString> &alignment)
{
    // An absent value compares unequal to both words, so it ends at left; so does "Center", since
    // the comparison is case-sensitive.
    if (alignment == u"center") {
        return TitleAlignment::center;
    }
    if (alignment == u"right") {
        return TitleAlignment::right;
    }
    return TitleAlignment::left;
}

HeaderSwitches headerSwitches(const PDesign &design, const PNavPopupMenus *popupMenus)
{
    HeaderSwitches switches;
    // A null popupMenus means no menu button.
    switches.menu = popupMenus && popupMenus->enable_popup_menus.value_or(false);
    switches.titleLine = design.show_website_title.value_or(false) || design.show_custom_title.value_or(false);
    switches.addressLine = design.show_website_domain.value_or(false);
    switches.arrows = design.show_back_and_forth_arrows.value_or(false);
    switches.kebab = design.show_kebab_menu.value_or(false);
    switches.alignment = getTitleAlignment(design.title_alignment);
    return switches;
}

HeaderPlacement headerPlacement(const HeaderSwitches &s)
{
    using enum HeaderItem;
    const bool textShown = s.titleLine || s.addressLine;
    HeaderPlacement placement;
    if (s.menu) {
        placement.start.append(menu);
    }
    // For example, right alignment with everything switched on gives menu, back, forward at the
    // start and textColumn, gap, kebab at the end.
    switch (s.alignment) {
    case TitleAlignment::left:
        if (textShown) {
            placement.start << gap << textColumn;
        }
        if (s.arrows) {
            placement.end << back << forward;
        }
        break;
    case TitleAlignment::center:
        if (s.arrows) {
            placement.start << back;
            placement.end << forward;
        }
        // Set even when no text is shown: the column is then empty but still fills the middle.
        placement.centredTextColumn = true;
        break;
    case TitleAlignment::right:
        if (s.arrows) {
            placement.start << back << forward;
        }
        if (textShown) {
            placement.end << textColumn << gap;
        }
        break;
    }
    if (s.kebab) {
        placement.end.append(kebab);
    }
    return placement;
}

QString headerTitleText(const PDesign &design, const std::optional<QString> &currentTitle)
{
    if (design.show_custom_title.value_or(false)) {
        return design.custom_title.value_or(QStringLiteral("Custom title is not set"));
    }
    return currentTitle.value_or(QStringLiteral("Title unavailable"));
}

} // namespace siteshell
