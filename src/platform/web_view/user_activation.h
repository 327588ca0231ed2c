#pragma once
// The user's last key or mouse press in one page, the document of the page that received it, and
// what it has let through since.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace siteshell::platform {

/// A press counts for the page that received it, for a few seconds, until that page commits a
/// new document. It lets through one burst of downloads (at most three, those that start within
/// a few seconds of the first), one launch of another application and one print preview; after
/// each the page needs a new press. Times are milliseconds of a monotonic clock.
///
/// Which document of the page (the top one or a frame, and its origin) received the press is told
/// by our script in that document a moment after the press; until then, and when two documents
/// claim one press, the press belongs to no document.
class UserActivation {
public:
    /// How long a press counts (the engine's own span for its pop-up blocker).
    static constexpr qint64 kSpanMs = 5000;
    /// How long after the first download a press lets through the page's further downloads.
    static constexpr qint64 kDownloadBurstMs = 3000;
    /// How many downloads one press lets through without a question.
    static constexpr int kMostDownloads = 3;

    /// The current time of the clock these times are on.
    static qint64 now();

    void press(qint64 at);
    /// The page committed a new document: the press belonged to the one before.
    void end();
    bool isActive(qint64 at) const;
    /// The press's time; nothing when there is none that counts.
    std::optional<qint64> pressedAt(qint64 at) const;

    /// The document of `origin` ("https://host:port") received the current press.
    void receivedBy(const QString &origin, bool topDocument, qint64 at);
    /// Whether the last press was received by a document of `origin` (documents of one origin can
    /// reach each other's scripts: they are one party). An empty or opaque origin has none.
    bool receivedByOrigin(const QString &origin) const;

    bool takeForDownload(qint64 at);
    bool takeForLaunch(qint64 at);
    bool takeForPrint(qint64 at);

private:
    std::optional<qint64> _pressedAt;
    /// The document that received the press: its origin (empty when two documents claimed it).
    std::optional<QString> _origin;
    bool _topDocument = false;
    std::optional<qint64> _downloadBurstStart;
    int _downloadsTaken = 0;
    bool _launchTaken = false;
    bool _printTaken = false;
};

} // namespace siteshell::platform
