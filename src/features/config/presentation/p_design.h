#pragma once

#include "features/config/domain/design.h"
#include "features/config/presentation/p_fields.h"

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

/// How the mapper makes each field from the Design field of the same name, in the mapping order.
inline constexpr PField<Design, PDesign> kPDesignFields[] = {
    pfield::copied(&Design::show_app_header, &PDesign::show_app_header),
    pfield::copied(&Design::show_website_title, &PDesign::show_website_title),
    pfield::copied(&Design::show_custom_title, &PDesign::show_custom_title),
    pfield::copied(&Design::custom_title, &PDesign::custom_title),
    pfield::copied(&Design::show_website_domain, &PDesign::show_website_domain),
    pfield::copied(&Design::title_alignment, &PDesign::title_alignment),
    pfield::copied(&Design::show_back_and_forth_arrows, &PDesign::show_back_and_forth_arrows),
    pfield::copied(&Design::show_kebab_menu, &PDesign::show_kebab_menu),
    pfield::converted(&Design::background_color, &PDesign::background_color),
    pfield::converted(&Design::border_color, &PDesign::border_color),
    pfield::converted(&Design::icon_color, &PDesign::icon_color),
    pfield::converted(&Design::text_color, &PDesign::text_color),
};

/// The header's colours that are drawn on its background, in the order the contrast check reports them.
inline constexpr ColourOn<PDesign> kPDesignContrast[] = {
    {&PDesign::text_color, &PDesign::background_color},
    {&PDesign::icon_color, &PDesign::background_color},
};

} // namespace siteshell
