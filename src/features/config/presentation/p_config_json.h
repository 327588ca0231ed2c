#pragma once
// The presentation records' colours as JSON, for the configuration tool and the tests (written by hand, not generated).

#include "features/config/presentation/p_config.h"

#include <QColor>
#include <QJsonObject>
#include <QString>

namespace siteshell {

/// "#AARRGGBB" in upper-case hex.
QString colorHexText(const QColor &color);

/// The colours of the presentation records: "design", "nav_popup_menus" and "nav_bottom_bar",
/// each present when its record is, holding only its present colour fields.
QJsonObject presentationColorsToJson(const PConfig &config);

} // namespace siteshell
