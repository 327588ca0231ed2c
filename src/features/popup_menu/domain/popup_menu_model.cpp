/*
 * Turns the menu configuration and a tapped entry into plain values that the drawer can act on,
 * without touching a widget. The section flags decide which menus are laid out, the visibility
 * filter picks the rows within them, and a tap becomes a variant that names what to launch or
 * share. The functions hold no state of their own.
 */
#include "features/popup_menu/domain/popup_menu_model.h"

#include "features/webview/domain/address_parsing.h"

namespace siteshell {

QList<MenuItem> visibleEntries(const SharedList<MenuItem> &menu)
{
    QList<MenuItem> visible;
    if (menu) {
        for (const MenuItem &item : *menu) {
            if (item.visibility == u"visible") {
                visible.append(item);
            }
        }
    }
    return visible;
}

DrawerSections drawerSections(const PNavPopupMenus &menus)
{
    DrawerSections sections;
    // A menu counts only if its flag is set and its list exists; an unset flag reads as disabled.
    sections.primary = menus.enable_primary_menu.value_or(false) && menus.primary_menu;
    sections.secondary = menus.enable_secondary_menu.value_or(false) && menus.secondary_menu;
    sections.separator = sections.primary && sections.secondary;
    return sections;
}

platform::MaterialIcon defaultIcon(const std::optional<LinkType> &linkType)
{
    // An empty optional equals none of these values, so an entry without a link type falls through
    // to the plain link icon.
    if (linkType == LinkType::email) {
        return platform::MaterialIcon::email_outlined;
    }
    if (linkType == LinkType::call) {
        return platform::MaterialIcon::phone_outlined;
    }
    if (linkType == LinkType::share) {
        return platform::MaterialIcon::share_outlined;
    }
    return platform::MaterialIcon::link;
}

DrawerAction drawerRowAction(const MenuItem &item, const QString &currentUrl)
{
    const bool hasLink = item.link && !item.link->isEmpty();
    if (!item.link_type) {
        return DrawerNothing{};
    }
    switch (*item.link_type) {
    case LinkType::email:
        return hasLink ? DrawerAction(DrawerLaunch{parseLink(u"mailto:" + *item.link)}) : DrawerNothing{};
    case LinkType::call: return hasLink ? DrawerAction(DrawerLaunch{parseLink(u"tel:" + *item.link)}) : DrawerNothing{};
    // Shares the current page, so the entry's own link plays no part here.
    case LinkType::share: return currentUrl.isEmpty() ? DrawerAction(DrawerNothing{}) : DrawerShare{currentUrl};
    case LinkType::custom: return hasLink ? DrawerAction(DrawerLaunch{parseLink(*item.link)}) : DrawerNothing{};
    case LinkType::unknown: break;
    }
    return DrawerNothing{};
}

} // namespace siteshell
