// NavPopupMenus::fromJson, the reader of the drawer section (written by hand, not generated).
#include "features/config/domain/nav_popup_menus.h"
#include "features/config/domain/json_reading.h"

namespace siteshell {

// A member of the wrong type throws out of this function, so a caller never receives a half-filled
// record.
NavPopupMenus NavPopupMenus::fromJson(const QJsonObject &json, const QString &path)
{
    const JsonFields fields(json, path);
    NavPopupMenus menus;
    menus.enable_popup_menus = fields.boolean(QStringLiteral("enable_popup_menus"));
    menus.popup_title = fields.text(QStringLiteral("popup_title"));
    menus.background_color = fields.text(QStringLiteral("background_color"));
    menus.text_color = fields.text(QStringLiteral("text_color"));
    menus.separator_color = fields.text(QStringLiteral("separator_color"));
    menus.enable_primary_menu = fields.boolean(QStringLiteral("enable_primary_menu"));
    // An absent key leaves a null list, whereas `[]` gives a list that exists and is empty. The
    // enable flag plays no part: a menu switched off is still read in full, and a faulty entry in
    // it still throws.
    menus.primary_menu = fields.list<MenuItem>(QStringLiteral("primary_menu"));
    menus.enable_secondary_menu = fields.boolean(QStringLiteral("enable_secondary_menu"));
    menus.secondary_menu = fields.list<MenuItem>(QStringLiteral("secondary_menu"));
    return menus;
}

} // namespace siteshell
