#pragma once
// The user's last key or mouse press in one page, and what it has let through since.

#include <QtGlobal>

#include <optional>

namespace siteshell::platform {

/// A press counts for the page that received it, for a few seconds, until that page commits a
/// new document. It lets through one burst of downloads (those that start within a few seconds of
/// the first), one launch of another application and one print preview; after each the page needs
/// a new press. Times are milliseconds of a monotonic clock.
class UserActivation {
public:
    /// How long a press counts (the engine's own span for its pop-up blocker).
    static constexpr qint64 kSpanMs = 5000;
    /// How long after the first download a press lets through the page's further downloads.
    static constexpr qint64 kDownloadBurstMs = 3000;

    /// The current time of the clock these times are on.
    static qint64 now();

    void press(qint64 at);
    /// The page committed a new document: the press belonged to the one before.
    void end();
    bool isActive(qint64 at) const;
    /// The press's time; nothing when there is none that counts.
    std::optional<qint64> pressedAt(qint64 at) const;

    bool takeForDownload(qint64 at);
    bool takeForLaunch(qint64 at);
    bool takeForPrint(qint64 at);

private:
    std::optional<qint64> _pressedAt;
    std::optional<qint64> _downloadBurstStart;
    bool _launchTaken = false;
    bool _printTaken = false;
};

} // namespace siteshell::platform
