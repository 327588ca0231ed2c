#pragma once

#include "features/config/domain/app_permission.h"
#include "features/config/domain/menu_item.h"
#include "features/config/domain/nav_popup_menus.h"
#include "features/config/presentation/p_fields.h"

#include <QColor>
#include <QString>

#include <optional>

namespace siteshell {

/// The drawer's settings, with colours ready to draw; the menus are the configuration's own lists.
struct PNavPopupMenus {
    std::optional<bool> enable_popup_menus;
    std::optional<QString> popup_title;
    std::optional<QColor> background_color;
    std::optional<QColor> text_color;
    std::optional<QColor> separator_color;
    std::optional<bool> enable_primary_menu;
    SharedList<MenuItem> primary_menu;
    std::optional<bool> enable_secondary_menu;
    SharedList<MenuItem> secondary_menu;
};

/// How the mapper makes each field from the NavPopupMenus field of the same name, in the mapping order.
inline constexpr PField<NavPopupMenus, PNavPopupMenus> kPNavPopupMenusFields[] = {
    pfield::copied(&NavPopupMenus::enable_popup_menus, &PNavPopupMenus::enable_popup_menus),
    pfield::copied(&NavPopupMenus::popup_title, &PNavPopupMenus::popup_title),
    pfield::converted(&NavPopupMenus::background_color, &PNavPopupMenus::background_color),
    pfield::converted(&NavPopupMenus::text_color, &PNavPopupMenus::text_color),
    pfield::converted(&NavPopupMenus::separator_color, &PNavPopupMenus::separator_color),
    pfield::copied(&NavPopupMenus::enable_primary_menu, &PNavPopupMenus::enable_primary_menu),
    pfield::copied(&NavPopupMenus::primary_menu, &PNavPopupMenus::primary_menu),
    pfield::copied(&NavPopupMenus::enable_secondary_menu, &PNavPopupMenus::enable_secondary_menu),
    pfield::copied(&NavPopupMenus::secondary_menu, &PNavPopupMenus::secondary_menu),
};

/// The drawer's colours that are drawn on its background, in the order the contrast check reports them.
inline constexpr ColourOn<PNavPopupMenus> kPNavPopupMenusContrast[] = {
    {&PNavPopupMenus::text_color, &PNavPopupMenus::background_color},
};

} // namespace siteshell
