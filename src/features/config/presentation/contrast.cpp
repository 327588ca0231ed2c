/*
 * Measures how well configured text and icon colours stand out from their backgrounds and words a
 * warning for each pair that falls short. contrastWarnings picks the pairs from the records that
 * are present, and check passes each complete pair to contrastRatio, which compares the luminance
 * of the two colours.
 */
#include "features/config/presentation/contrast.h"

#include <algorithm>
#include <cmath>

namespace siteshell {
namespace {

// Undoes the sRGB encoding of one component in 0 to 1, linear near black and a power curve above.
// For #77, 119/255 = 0.467 becomes about 0.184.
double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so white gives 1, black gives 0 and a grey gives its channel value.
double luminance(const QColor &color)
{
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

QString hex(const QColor &color)
{
    return color.name(QColor::HexRgb).toUpper();
}

void check(QStringList &warnings, const char *textKey, const std::optional<QColor> &text, const char *backgroundKey,
           const std::optional<QColor> &background)
{
    // A pair with either colour unset is skipped, as there is nothing to compare.
    if (!text || !background) {
        return;
    }
    const double ratio = contrastRatio(*text, *background);
    if (ratio < kMinimumContrast) {
        // The ratio is rounded down, so that 4.499 prints as 4.49 and not as a puzzling "4.50:1,
        // less than 4.5:1".
        warnings.append(QString::fromLatin1(textKey) + u' ' + hex(*text) + u" on " +
                        QString::fromLatin1(backgroundKey) + u' ' + hex(*background) + u": " +
                        QString::number(std::floor(ratio * 100) / 100, 'f', 2) + u":1, less than 4.5:1");
    }
}

} // namespace

// The lighter colour goes on top, so the order of the arguments does not matter. The 0.05 also
// keeps the divisor above zero: white and black give 1.05 / 0.05 = 21.
double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList contrastWarnings(const PConfig &config)
{
    QStringList warnings;
    if (config.design) {
        check(warnings, "design.text_color", config.design->text_color, "design.background_color",
              config.design->background_color);
        check(warnings, "design.icon_color", config.design->icon_color, "design.background_color",
              config.design->background_color);
    }
    if (config.navBottomBar) {
        check(warnings, "nav_bottom_bar.text_color", config.navBottomBar->text_color, "nav_bottom_bar.background_color",
              config.navBottomBar->background_color);
        check(warnings, "nav_bottom_bar.active_item_text_color", config.navBottomBar->active_item_text_color,
              "nav_bottom_bar.background_color", config.navBottomBar->background_color);
    }
    if (config.navPopupMenus) {
        check(warnings, "nav_popup_menus.text_color", config.navPopupMenus->text_color,
              "nav_popup_menus.background_color", config.navPopupMenus->background_color);
    }
    return warnings;
}

} // namespace siteshell
