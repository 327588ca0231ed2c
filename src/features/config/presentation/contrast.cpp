/*
 * Reports configured text colours that are hard to read on their backgrounds. contrastWarnings
 * takes each section that is present and walks its colour pairs; each pair is measured by
 * contrastRatio, which compares the relative luminance of the two colours, and a ratio below
 * kMinimumContrast adds one line to the shared list.
 */
#include "features/config/presentation/contrast.h"

#include <algorithm>
#include <cmath>

namespace siteshell {

using namespace Qt::Literals::StringLiterals;

namespace {

double channel(double value)
{
    // Undoes the sRGB encoding, since luminance must be summed from linear light; very dark values
    // use the straight segment.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &color)
{
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

QString hex(const QColor &color)
{
    return color.name(QColor::HexRgb).toUpper();
}

void check(QStringList &warnings, const QString &textKey, const std::optional<QColor> &text,
           const QString &backgroundKey, const std::optional<QColor> &background)
{
    // A pair is judged only when both colours are configured; no default is assumed for a missing
    // one.
    if (!text || !background) {
        return;
    }
    const double ratio = contrastRatio(*text, *background);
    if (ratio < kMinimumContrast) {
        // Rounds down so that a failing ratio never prints as the limit: 4.496 shows as 4.49, not
        // 4.50. The limit in the text is a literal, so it must change together with
        // kMinimumContrast.
        warnings.append(textKey + u' ' + hex(*text) + u" on " + backgroundKey + u' ' + hex(*background) + u": " +
                        QString::number(std::floor(ratio * 100) / 100, 'f', 2) + u":1, less than 4.5:1");
    }
}

/// The record's colours against their backgrounds, in the order of `pairs`; keys are written
/// "section.key" ("design.text_color").
template <typename Source, typename Target>
void check(QStringList &warnings, QLatin1StringView section, const Target &record,
           std::span<const PField<Source, Target>> table, std::span<const ColourOn<Target>> pairs)
{
    const auto key = [&](std::optional<QColor> Target::*member) {
        return QString(section) + u'.' + colourKey(table, member);
    };
    for (const ColourOn<Target> &pair : pairs) {
        check(warnings, key(pair.colour), record.*pair.colour, key(pair.background), record.*pair.background);
    }
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger luminance on top makes the argument order irrelevant, and the 0.05 keeps
    // the divisor above zero: white and black give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList contrastWarnings(const PConfig &config)
{
    QStringList warnings;
    if (config.design) {
        check<Design, PDesign>(warnings, "design"_L1, *config.design, kPDesignFields, kPDesignContrast);
    }
    if (config.navBottomBar) {
        check<NavBottomBar, PNavBottomBar>(warnings, "nav_bottom_bar"_L1, *config.navBottomBar, kPNavBottomBarFields,
                                           kPNavBottomBarContrast);
    }
    if (config.navPopupMenus) {
        check<NavPopupMenus, PNavPopupMenus>(warnings, "nav_popup_menus"_L1, *config.navPopupMenus,
                                             kPNavPopupMenusFields, kPNavPopupMenusContrast);
    }
    return warnings;
}

} // namespace siteshell
