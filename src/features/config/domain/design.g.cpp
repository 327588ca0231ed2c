// Design::fromJson, the reader of the design section (written by hand, not generated).
#include "features/config/domain/design.h"
#include "features/config/domain/json_reading.h"

namespace siteshell {

Design Design::fromJson(const QJsonObject &json, const QString &path)
{
    const JsonFields fields(json, path);
    Design design;
    design.show_app_header = fields.boolean(QStringLiteral("show_app_header"));
    design.show_website_title = fields.boolean(QStringLiteral("show_website_title"));
    design.show_custom_title = fields.boolean(QStringLiteral("show_custom_title"));
    design.show_website_domain = fields.boolean(QStringLiteral("show_website_domain"));
    design.title_alignment = fields.text(QStringLiteral("title_alignment"));
    design.show_back_and_forth_arrows = fields.boolean(QStringLiteral("show_back_and_forth_arrows"));
    design.show_kebab_menu = fields.boolean(QStringLiteral("show_kebab_menu"));
    design.background_color = fields.text(QStringLiteral("background_color"));
    design.border_color = fields.text(QStringLiteral("border_color"));
    design.icon_color = fields.text(QStringLiteral("icon_color"));
    design.text_color = fields.text(QStringLiteral("text_color"));
    // Read last, so that an error in any other key of the section is reported first.
    design.custom_title = fields.text(QStringLiteral("custom_title"));
    return design;
}

} // namespace siteshell
