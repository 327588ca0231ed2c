/*
 * Clamps a zoom factor to a fixed table of steps and searches that table for the neighbouring
 * step.
 */
#include "platform/web_view/page_zoom.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace siteshell::platform {
namespace {

// Must stay ascending: the ends serve as the limits, and each search returns its first match.
constexpr std::array kSteps{0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0, 5.0};
/// Factors this close count as the same step (a stored "0.67" against 2/3, and the like).
constexpr double kSameStep = 0.005;

} // namespace

double validZoomFactor(double factor)
{
    // Clamping would pass a NaN through; infinities also become 1.0 here, not an end of the range.
    if (!std::isfinite(factor)) {
        return 1.0;
    }
    return std::clamp(factor, kSteps.front(), kSteps.back());
}

double nextZoomFactor(double current, int direction)
{
    current = validZoomFactor(current);
    if (direction > 0) {
        for (const double step : kSteps) {
            // From 0.666, the step 0.67 is within the tolerance, so 0.75 is returned.
            if (step > current + kSameStep) {
                return step;
            }
        }
    } else if (direction < 0) {
        for (auto step = kSteps.rbegin(); step != kSteps.rend(); ++step) {
            if (*step < current - kSameStep) {
                return *step;
            }
        }
    }
    // Direction 0 or no step left: the clamped value, so 7.0 gives 5.0.
    return current;
}

} // namespace siteshell::platform
