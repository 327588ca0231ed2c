#pragma once

#include "features/config/domain/admob.h"
#include "features/config/domain/app_permission.h"
#include "features/config/domain/design.h"
#include "features/config/domain/firebase_push_notifications.h"
#include "features/config/domain/nav_bottom_bar.h"
#include "features/config/domain/nav_popup_menus.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace siteshell {

/// The configuration document. Every field may be absent; sections and lists are shared by
/// reference with every reader, the presentation records included.
struct Config {
    std::shared_ptr<const Design> design;
    std::shared_ptr<const NavPopupMenus> navPopupMenus;
    std::shared_ptr<const NavBottomBar> navBottomBar;
    std::shared_ptr<const AdMob> admob;
    std::optional<QString> privacyPolicyUrl;
    SharedList<AppPermission> permissions;
    std::shared_ptr<const FirebasePushNotifications> firebasePushNotifications;

    /// Reads the document's root object; the first key that fails ends the reading with its error.
    static Config fromJson(const QJsonObject &json);

    /// "Config(design: Design, navPopupMenus: NavPopupMenus, ..., permissions: [], ...)".
    QString toString() const;
};

} // namespace siteshell
