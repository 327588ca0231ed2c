#pragma once

#include "features/config/domain/app_permission.h"
#include "features/config/domain/menu_item.h"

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

} // namespace siteshell
