// The presentation records' colours as JSON (written by hand, not generated).
#include "features/config/presentation/p_config_json.h"

#include <initializer_list>
#include <utility>

namespace siteshell {
namespace {

using ColorField = std::pair<const char *, const std::optional<QColor> *>;

// The fields point into the caller's record, which must stay alive during the call. An absent
// colour is left out rather than written as null.
QJsonObject colorsToJson(std::initializer_list<ColorField> fields)
{
    QJsonObject object;
    for (const auto &[key, color] : fields) {
        // `*color` is the optional behind the pointer, and `**color` is the colour inside it,
        // which may be read only after this test.
        if (*color) {
            object.insert(QLatin1String(key), colorHexText(**color));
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

// The keys repeat the names used in the configuration, so a colour can be matched with the text it
// came from.
QJsonObject presentationColorsToJson(const PConfig &config)
{
    QJsonObject object;
    // The test is on the record, not on its colours: a design with no colours set still adds an
    // empty "design" object, while a null pointer adds no key.
    if (const auto &design = config.design) {
        object.insert(QStringLiteral("design"), colorsToJson({{"background_color", &design->background_color},
                                                              {"border_color", &design->border_color},
                                                              {"icon_color", &design->icon_color},
                                                              {"text_color", &design->text_color}}));
    }
    if (const auto &menus = config.navPopupMenus) {
        object.insert(QStringLiteral("nav_popup_menus"), colorsToJson({{"background_color", &menus->background_color},
                                                                       {"text_color", &menus->text_color},
                                                                       {"separator_color", &menus->separator_color}}));
    }
    if (const auto &bar = config.navBottomBar) {
        object.insert(QStringLiteral("nav_bottom_bar"),
                      colorsToJson({{"background_color", &bar->background_color},
                                    {"border_color", &bar->border_color},
                                    {"text_color", &bar->text_color},
                                    {"active_item_text_color", &bar->active_item_text_color}}));
    }
    return object;
}

} // namespace siteshell
