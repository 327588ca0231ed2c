#pragma once

#include "core/mappr.g.h"

namespace siteshell {

/// Turns configuration records into presentation records. Holds no state: make one per use.
class Mappr : public MapprBase {};

} // namespace siteshell
