#pragma once
// Which elements the header bar shows and where: decided from the design alone.

#include "features/config/domain/design.h"
#include "features/config/presentation/p_design.h"
#include "features/config/presentation/p_nav_popup_menus.h"

#include <QList>
#include <QString>

#include <optional>

namespace siteshell {

enum class HeaderItem { menu, back, forward, kebab, textColumn, gap };

struct HeaderSwitches {
    bool menu = false;
    bool titleLine = false;
    bool addressLine = false;
    bool arrows = false;
    bool kebab = false;
    TitleAlignment alignment = TitleAlignment::left;
};

struct HeaderPlacement {
    QList<HeaderItem> start;
    /// True when the middle holds the centred text column; otherwise it is empty space.
    bool centredTextColumn = false;
    QList<HeaderItem> end;
};

/// "center" and "right" as written; anything else, or nothing, is left.
TitleAlignment getTitleAlignment(const std::optional<QString> &alignment);

HeaderSwitches headerSwitches(const PDesign &design, const PNavPopupMenus *popupMenus);

HeaderPlacement headerPlacement(const HeaderSwitches &switches);

/// The custom title when it is switched on (or "Custom title is not set"), otherwise the page
/// title (or "Title unavailable").
QString headerTitleText(const PDesign &design, const std::optional<QString> &currentTitle);

} // namespace siteshell
