#pragma once
// When a page that could not be reached is tried again.

namespace siteshell::platform {

/// The pauses between attempts to load the page again: 2, 4, 8 ... seconds, at most 60.
class RetrySchedule {
public:
    static constexpr int kFirstMs = 2'000;
    static constexpr int kLongestMs = 60'000;

    /// The pause before the next attempt; each call doubles the one after it.
    int nextPauseMs();
    /// Starts again from the shortest pause (the user asked, or the page loaded).
    void reset() { _pauseMs = kFirstMs; }

private:
    int _pauseMs = kFirstMs;
};

} // namespace siteshell::platform
