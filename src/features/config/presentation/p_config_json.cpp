// The presentation records' colours as JSON (written by hand, not generated).
#include "features/config/presentation/p_config_json.h"

namespace siteshell {
namespace {

/// The record's present colours, each under the key of the colour text it was made from.
template <typename Source, typename Target>
QJsonObject colorsToJson(const Target &record, std::span<const PField<Source, Target>> table)
{
    QJsonObject object;
    for (const PField<Source, Target> &field : table) {
        const auto *colour = std::get_if<ConvertedColour<Source, Target>>(&field);
        if (colour && record.*colour->to) {
            object.insert(fieldKey(colour->from), colorHexText(*(record.*colour->to)));
        }
    }
    return object;
}

} // namespace

// rgba() packs the colour as 0xAARRGGBB, alpha first. Padding to eight digits keeps leading zeros:
// blue with alpha 0 is the number FF and comes out as "#000000FF". Red with alpha 128 gives
// "#80FF0000".
QString colorHexText(const QColor &color)
{
    return u'#' + QStringLiteral("%1").arg(color.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}

QJsonObject presentationColorsToJson(const PConfig &config)
{
    QJsonObject object;
    if (const auto &design = config.design) {
        object.insert(QStringLiteral("design"), colorsToJson<Design, PDesign>(*design, kPDesignFields));
    }
    if (const auto &menus = config.navPopupMenus) {
        object.insert(QStringLiteral("nav_popup_menus"),
                      colorsToJson<NavPopupMenus, PNavPopupMenus>(*menus, kPNavPopupMenusFields));
    }
    if (const auto &bar = config.navBottomBar) {
        object.insert(QStringLiteral("nav_bottom_bar"),
                      colorsToJson<NavBottomBar, PNavBottomBar>(*bar, kPNavBottomBarFields));
    }
    return object;
}

} // namespace siteshell
