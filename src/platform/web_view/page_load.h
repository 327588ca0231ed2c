#pragma once
// What the screen hears of one page's loads, worked out from the engine's signals alone: a load
// is named by the address of the document it shows, never by the address it started with.

#include <QList>
#include <QUrl>

#include <optional>

namespace siteshell::platform {

/// Whether two addresses are of one origin (scheme, host and port).
bool sameOrigin(const QUrl &a, const QUrl &b);

/// The load of the page's main document, from the engine's signals to the reports the screen
/// gets. The engine answers the navigation decision before it says that a load started, follows
/// redirects with further decisions, changes the page's address when the new document commits,
/// and ends the load as succeeded, failed or stopped (a download, a refused or abandoned
/// navigation). A start is reported once its document commits, under the committed address: a
/// moment after the commit (the engine commits its error page for an unreachable address under
/// that address and says that the load failed only after the error page has loaded) or at the
/// load's end, whichever comes first; or at the end of a load that never changed the address.
/// A load stopped or refused before it committed reports nothing.
class PageLoad {
public:
    enum class Phase {
        idle, ///< no load yet
        started, ///< a load started, nothing of it shown
        redirected, ///< the server sent the load on to another address, which was allowed
        committing, ///< the new document committed; its start is reported once that has settled
        committed, ///< its start is reported, the load goes on
        shown, ///< the load succeeded
        failed, ///< the load failed; the engine shows what it shows
        showsError, ///< the address could not be reached; no page of it is shown
    };

    /// How the engine ended a load. `unreachable` is a failure for want of a connection or of a
    /// trusted certificate: the engine's error page is no page of the site.
    enum class Ending { succeeded, stopped, failed, unreachable };

    struct Report {
        enum class Kind { start, stop, failure };
        Kind kind;
        QUrl url;
        friend bool operator==(const Report &, const Report &) = default;
    };
    using Reports = QList<Report>;

    Phase phase() const { return _phase; }
    /// The address the last reported start named: the document the page shows, unless the page
    /// shows the engine's error for an address that could not be reached.
    const QUrl &namedAddress() const { return _shown; }

    /// The engine's answer to a main-frame navigation, the first one or a redirect's.
    void answered(const QUrl &url, bool allowed);
    /// The engine started loading `url`. A start still waiting to settle is reported now.
    Reports started(const QUrl &url);
    /// The page's address changed; while a load goes on, that is its document committing.
    /// True when the start is now due once the commit has settled (commitSettled()).
    bool addressChanged(const QUrl &pageUrl);
    /// A moment after a commit: the start, unless the load has ended or failed meanwhile.
    Reports commitSettled();
    /// The engine ended the load of `url`.
    Reports ended(Ending ending, const QUrl &url);

private:
    Reports reportStart(const QUrl &url);
    bool isLoading() const;

    Phase _phase = Phase::idle;
    /// The address the load goes to: where it started, or where the last allowed redirect sends it.
    QUrl _target;
    /// The address the document committed under, until its start is reported.
    QUrl _committed;
    QUrl _shown;
    /// The last main-frame navigation that was refused: its load's end is nobody's concern.
    std::optional<QUrl> _refused;
};

} // namespace siteshell::platform
