#pragma once

#include "features/config/domain/record_fields.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace siteshell {

enum class TitleAlignment { left, center, right };

/// The "design" section: the header bar's switches, title and colours.
struct Design {
    std::optional<bool> show_app_header;
    std::optional<bool> show_website_title;
    std::optional<bool> show_custom_title;
    std::optional<QString> custom_title;
    std::optional<bool> show_website_domain;
    /// "center" or "right"; anything else means left.
    std::optional<QString> title_alignment;
    std::optional<bool> show_back_and_forth_arrows;
    std::optional<bool> show_kebab_menu;
    std::optional<QString> background_color;
    std::optional<QString> border_color;
    std::optional<QString> icon_color;
    std::optional<QString> text_color;

    static Design fromJson(const QJsonObject &json, const QString &path = {});
    /// The field table: every field with its key and kind, in the reading order.
    static std::span<const Field<Design>> fields();
};

} // namespace siteshell
