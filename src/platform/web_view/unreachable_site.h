#pragma once
// When the site cannot be reached: what the user is told, and when the page is tried again.

#include "platform/web_view/web_uri.h"

#include <QString>

#include <optional>

namespace siteshell::platform {

/// The sentence the offline view says for a failed load of the page, or nothing when the failure
/// is not for want of a connection (the server's own error page, a load given up on purpose).
std::optional<QString> unreachableSentence(const WebResourceError &error);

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
