// Config::fromJson, the reader of the whole configuration document (written by hand, not generated).
#include "features/config/domain/config.h"
#include "features/config/domain/app_permissions_converter.h"
#include "features/config/domain/json_reading.h"

namespace siteshell {

// Reads the root object in a fixed order, so with several bad keys the error names the first one
// read here, not the first in the document. Permissions go through their own converter, which
// turns a wrong type into a null list instead of throwing. The empty starting path makes error
// paths begin at the section name.
Config Config::fromJson(const QJsonObject &json)
{
    const JsonFields fields(json, {});
    Config config;
    config.design = fields.section<Design>(QStringLiteral("design"));
    config.navPopupMenus = fields.section<NavPopupMenus>(QStringLiteral("nav_popup_menus"));
    config.navBottomBar = fields.section<NavBottomBar>(QStringLiteral("nav_bottom_bar"));
    config.admob = fields.section<AdMob>(QStringLiteral("admob"));
    config.privacyPolicyUrl = fields.text(QStringLiteral("privacy_policy_url"));
    config.permissions = AppPermissionsConverter::fromJson(fields.value(QStringLiteral("permissions")));
    config.firebasePushNotifications =
        fields.section<FirebasePushNotifications>(QStringLiteral("firebase_push_notifications"));
    return config;
}

} // namespace siteshell
