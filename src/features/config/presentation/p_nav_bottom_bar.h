#pragma once

#include "features/config/domain/app_permission.h"
#include "features/config/domain/menu_item.h"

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

} // namespace siteshell
