#pragma once

#include "features/config/domain/app_permission.h"
#include "features/config/domain/menu_item.h"
#include "features/config/domain/record_fields.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace siteshell {

/// The "nav_bottom_bar" section: the bottom navigation bar and its entries.
struct NavBottomBar {
    std::optional<bool> enable_bottom_bar;
    std::optional<QString> background_color;
    std::optional<QString> border_color;
    std::optional<QString> text_color;
    std::optional<QString> active_item_text_color;
    SharedList<MenuItem> menu;

    static NavBottomBar fromJson(const QJsonObject &json, const QString &path = {});
    /// The field table: every field with its key and kind, in the reading order.
    static std::span<const Field<NavBottomBar>> fields();
};

} // namespace siteshell
