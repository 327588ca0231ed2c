#pragma once
// The drawer's decisions: which rows it lists, whether a separator stands between the menus, the
// default icons, and what a tap does.

#include "features/config/presentation/p_nav_popup_menus.h"
#include "platform/ui/material_icons.h"

#include <QList>
#include <QUrl>

#include <optional>
#include <variant>

namespace siteshell {

/// The entries whose visibility is exactly "visible", in order.
QList<MenuItem> visibleEntries(const SharedList<MenuItem> &menu);

struct DrawerSections {
    bool primary = false;
    bool separator = false;
    bool secondary = false;
};
DrawerSections drawerSections(const PNavPopupMenus &menus);

platform::MaterialIcon defaultIcon(const std::optional<LinkType> &linkType);

struct DrawerLaunch {
    QUrl url;
};
struct DrawerShare {
    QString text;
};
struct DrawerNothing {};
using DrawerAction = std::variant<DrawerLaunch, DrawerShare, DrawerNothing>;

/// What a tap on a row does after the drawer closes. Throws the address parser's error.
DrawerAction drawerRowAction(const MenuItem &item, const QString &currentUrl);

} // namespace siteshell
