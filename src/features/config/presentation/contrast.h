#pragma once
// Whether the configured chrome stays readable: the contrast of each text colour against its
// background, as the accessibility guidelines (WCAG 2) measure it.

#include "features/config/presentation/p_config.h"

#include <QColor>
#include <QStringList>

namespace siteshell {

/// The least contrast ratio for text and icons (WCAG level AA for normal text).
inline constexpr double kMinimumContrast = 4.5;

/// The contrast ratio of two colours, 1 (none) to 21 (black on white); alpha is not considered.
double contrastRatio(const QColor &a, const QColor &b);

/// One line for each configured text colour whose contrast against its configured background is
/// below kMinimumContrast ("design.text_color #777777 on design.background_color #FFFFFF: 4.48:1").
QStringList contrastWarnings(const PConfig &config);

} // namespace siteshell
