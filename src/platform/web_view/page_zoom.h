#pragma once
// Page zoom in the steps that browsers use, remembered between runs.

#include <QString>

namespace siteshell::platform {

/// The preference that keeps the zoom between runs.
inline const QString kPageZoomPreference = QStringLiteral("page_zoom");

/// The next zoom step above (`direction` > 0) or below (< 0) `current`; `current` itself at either end.
double nextZoomFactor(double current, int direction);

/// `factor` as a zoom the engine accepts (25 % to 500 %); 100 % for anything that is not a number.
double validZoomFactor(double factor);

} // namespace siteshell::platform
