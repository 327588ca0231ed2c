#pragma once

#include "features/config/domain/app_permission.h"
#include "features/config/domain/menu_item.h"
#include "features/config/domain/record_fields.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace siteshell {

/// The "nav_popup_menus" section: the drawer and its two menus.
struct NavPopupMenus {
    std::optional<bool> enable_popup_menus;
    std::optional<QString> popup_title;
    std::optional<QString> background_color;
    std::optional<QString> text_color;
    std::optional<QString> separator_color;
    std::optional<bool> enable_primary_menu;
    SharedList<MenuItem> primary_menu;
    std::optional<bool> enable_secondary_menu;
    SharedList<MenuItem> secondary_menu;

    static NavPopupMenus fromJson(const QJsonObject &json, const QString &path = {});
    /// The field table: every field with its key and kind, in the reading order.
    static std::span<const Field<NavPopupMenus>> fields();
};

} // namespace siteshell
