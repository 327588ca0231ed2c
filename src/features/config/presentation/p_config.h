#pragma once

#include "features/config/domain/admob.h"
#include "features/config/domain/app_permission.h"
#include "features/config/presentation/p_design.h"
#include "features/config/presentation/p_nav_bottom_bar.h"
#include "features/config/presentation/p_nav_popup_menus.h"

#include <memory>

namespace siteshell {

/// What the screen draws from: the configuration with colour texts turned into colours.
struct PConfig {
    std::shared_ptr<const PDesign> design;
    std::shared_ptr<const PNavPopupMenus> navPopupMenus;
    std::shared_ptr<const PNavBottomBar> navBottomBar;
    std::shared_ptr<const AdMob> admob;
    SharedList<AppPermission> permissions;
};

} // namespace siteshell
