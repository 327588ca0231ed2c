// Design::fromJson, the reader of the design section, and its field table (written by hand, not generated).
#include "features/config/domain/design.h"
#include "features/config/domain/json_reading.h"

namespace siteshell {
namespace {

constexpr Field<Design> kFields[] = {
    field::boolean("show_app_header", &Design::show_app_header),
    field::boolean("show_website_title", &Design::show_website_title),
    field::boolean("show_custom_title", &Design::show_custom_title),
    field::boolean("show_website_domain", &Design::show_website_domain),
    field::text("title_alignment", &Design::title_alignment),
    field::boolean("show_back_and_forth_arrows", &Design::show_back_and_forth_arrows),
    field::boolean("show_kebab_menu", &Design::show_kebab_menu),
    field::colour("background_color", &Design::background_color),
    field::colour("border_color", &Design::border_color),
    field::colour("icon_color", &Design::icon_color),
    field::colour("text_color", &Design::text_color),
    // Read last, so that an error in any other key of the section is reported first.
    field::text("custom_title", &Design::custom_title),
};

} // namespace

std::span<const Field<Design>> Design::fields()
{
    return kFields;
}

Design Design::fromJson(const QJsonObject &json, const QString &path)
{
    return JsonFields(json, path).record(fields());
}

} // namespace siteshell
