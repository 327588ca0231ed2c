#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace siteshell {

/// The header design, with its colours ready to draw.
struct PDesign {
    std::optional<bool> show_app_header;
    std::optional<bool> show_website_title;
    std::optional<bool> show_custom_title;
    std::optional<QString> custom_title;
    std::optional<bool> show_website_domain;
    std::optional<QString> title_alignment;
    std::optional<bool> show_back_and_forth_arrows;
    std::optional<bool> show_kebab_menu;
    std::optional<QColor> background_color;
    std::optional<QColor> border_color;
    std::optional<QColor> icon_color;
    std::optional<QColor> text_color;

    /// The design with every field absent, shared by whoever needs a stand-in.
    static const PDesign &empty()
    {
        static const PDesign design;
        return design;
    }
};

} // namespace siteshell
