/*
 * Hands out retry pauses from one stored, growing value.
 */
#include "platform/web_view/retry_schedule.h"

#include <algorithm>

namespace siteshell::platform {

int RetrySchedule::nextPauseMs()
{
    const int pause = _pauseMs;
    // After 32000 comes 60000, not 64000; the cap also prevents overflow.
    _pauseMs = std::min(_pauseMs * 2, kLongestMs);
    return pause;
}

} // namespace siteshell::platform
