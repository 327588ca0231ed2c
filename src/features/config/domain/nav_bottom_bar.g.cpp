// NavBottomBar::fromJson, the reader of the bottom bar section, and its field table (written by hand, not generated).
#include "features/config/domain/nav_bottom_bar.h"
#include "features/config/domain/json_reading.h"

namespace siteshell {
namespace {

constexpr Field<NavBottomBar> kFields[] = {
    field::boolean("enable_bottom_bar", &NavBottomBar::enable_bottom_bar),
    field::colour("background_color", &NavBottomBar::background_color),
    field::colour("border_color", &NavBottomBar::border_color),
    field::colour("text_color", &NavBottomBar::text_color),
    field::colour("active_item_text_color", &NavBottomBar::active_item_text_color),
    field::list("menu", &NavBottomBar::menu),
};

} // namespace

std::span<const Field<NavBottomBar>> NavBottomBar::fields()
{
    return kFields;
}

NavBottomBar NavBottomBar::fromJson(const QJsonObject &json, const QString &path)
{
    return JsonFields(json, path).record(fields());
}

} // namespace siteshell
