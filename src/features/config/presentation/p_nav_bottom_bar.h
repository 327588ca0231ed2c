#pragma once

#include "features/config/domain/app_permission.h"
#include "features/config/domain/menu_item.h"
#include "features/config/domain/nav_bottom_bar.h"
#include "features/config/presentation/p_fields.h"

#include <QColor>

#include <optional>

namespace siteshell {

/// The bottom bar's settings, with colours ready to draw; the entries are the configuration's list.
struct PNavBottomBar {
    std::optional<bool> enable_bottom_bar;
    std::optional<QColor> background_color;
    std::optional<QColor> border_color;
    std::optional<QColor> text_color;
    std::optional<QColor> active_item_text_color;
    SharedList<MenuItem> menu;
};

/// How the mapper makes each field from the NavBottomBar field of the same name, in the mapping order.
inline constexpr PField<NavBottomBar, PNavBottomBar> kPNavBottomBarFields[] = {
    pfield::copied(&NavBottomBar::enable_bottom_bar, &PNavBottomBar::enable_bottom_bar),
    pfield::converted(&NavBottomBar::background_color, &PNavBottomBar::background_color),
    pfield::converted(&NavBottomBar::border_color, &PNavBottomBar::border_color),
    pfield::converted(&NavBottomBar::text_color, &PNavBottomBar::text_color),
    pfield::converted(&NavBottomBar::active_item_text_color, &PNavBottomBar::active_item_text_color),
    pfield::copied(&NavBottomBar::menu, &PNavBottomBar::menu),
};

/// The bar's colours that are drawn on its background, in the order the contrast check reports them.
inline constexpr ColourOn<PNavBottomBar> kPNavBottomBarContrast[] = {
    {&PNavBottomBar::text_color, &PNavBottomBar::background_color},
    {&PNavBottomBar::active_item_text_color, &PNavBottomBar::background_color},
};

} // namespace siteshell
