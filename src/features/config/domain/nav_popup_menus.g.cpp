// NavPopupMenus::fromJson, the reader of the drawer section, and its field table (written by hand, not generated).
#include "features/config/domain/nav_popup_menus.h"
#include "features/config/domain/json_reading.h"

namespace siteshell {
namespace {

// The enable switches do not gate the lists: primary_menu is read and checked even when
// enable_primary_menu is false. One bad entry in it ends the reading before the secondary menu's
// rows are reached.
constexpr Field<NavPopupMenus> kFields[] = {
    field::boolean("enable_popup_menus", &NavPopupMenus::enable_popup_menus),
    field::text("popup_title", &NavPopupMenus::popup_title),
    field::colour("background_color", &NavPopupMenus::background_color),
    field::colour("text_color", &NavPopupMenus::text_color),
    field::colour("separator_color", &NavPopupMenus::separator_color),
    field::boolean("enable_primary_menu", &NavPopupMenus::enable_primary_menu),
    field::list("primary_menu", &NavPopupMenus::primary_menu),
    field::boolean("enable_secondary_menu", &NavPopupMenus::enable_secondary_menu),
    field::list("secondary_menu", &NavPopupMenus::secondary_menu),
};

} // namespace

std::span<const Field<NavPopupMenus>> NavPopupMenus::fields()
{
    return kFields;
}

// The path prefixes the keys named in errors, down to the entries: the third one of the first menu
// is located as primary_menu[2].
NavPopupMenus NavPopupMenus::fromJson(const QJsonObject &json, const QString &path)
{
    return JsonFields(json, path).record(fields());
}

} // namespace siteshell
