#pragma once
// The user's recent presses in one page and what the page's documents said they asked for a
// moment ago: which document may download, launch, print or open a window.

#include "platform/web_view/user_activation.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace siteshell::platform {

/// The press of one page (its own, or inherited from the page that opened its window) and the
/// reports of our script in the page's documents, which tell the document that received it.
class PageActivation {
public:
    /// What a document of the page asked for, as our script in that document reported it.
    struct DocumentRequest {
        bool topDocument = false;
        QString origin;
        QUrl address;
        bool keepsOpener = false;
        qint64 at = 0;
    };

    /// Whether the user pressed a key or a mouse button in the page a moment ago.
    bool hasUserActivation() const;
    /// The press's time; nothing when there is none that counts.
    std::optional<qint64> pressedAt() const;
    /// Whether the last press was received by a document of `origin`.
    bool pressReceivedBy(const QString &origin) const;
    /// The user pressed in the page itself: the press is the page's own.
    void pressedInThePage();
    /// The press is the opener's (or the user's "Allow"): it counts for the window's first
    /// navigation only, until the user presses in the page itself.
    void inheritPress(qint64 at);

    /// Records a navigation the engine asks about; true when it is the window's first navigation
    /// of a document of its own.
    bool noteNavigation(const QUrl &address, bool isMainFrame);
    /// Whether the top document itself reported following `address` a moment ago.
    bool topDocumentFollowed(const QUrl &address);
    /// Whether the navigation to `address` comes with a press; for one that could go to another
    /// application (`mayLaunch`), a press of the document that asks, which the launch uses up.
    bool takeForNavigation(const QUrl &address, bool isMainFrame, bool mayLaunch);
    /// The user asked the program to save a link, an image or a medium of the page.
    void downloadAskedByTheUser();
    bool takeForDownload(const QUrl &address);
    /// One print preview per press, of the page's own.
    bool takeForPrint();

    /// A line of our script in one of the page's documents (after the mark and the secret), in
    /// the page at `pageUrl`. Returns the address of a window that the site's own top document
    /// opened and the engine's blocker refused, which the user may be asked to allow.
    std::optional<QUrl> takeDocumentReport(QStringView report, const QUrl &pageUrl);
    /// Takes the report of the window the engine asks for now, in the page at `pageUrl`;
    /// `blockerOff` when the engine let it through without checking any document's press.
    std::optional<DocumentRequest> takeWindowRequest(bool blockerOff, const QUrl &pageUrl);
    /// The page committed a new document of its own: the press and the reports belonged to the
    /// one before.
    void documentCommitted();

private:
    /// A navigation the engine asked about, and whether it was the top document's.
    struct Navigation {
        QUrl address;
        bool isMainFrame = false;
        qint64 at = 0;
    };
    /// Whether the user's press, if any, may count for `address`: an inherited one only for the
    /// window's first navigation.
    bool countsFor(const QUrl &address) const;
    /// The origin of the document that wants to save or launch `address`, where it can be told: a
    /// document that followed that link, the top document's own navigation, or the address's own
    /// origin (the engine saves a link of another origin only by navigating to it). Nothing where
    /// it cannot be told (a frame's navigation, content that names no origin).
    std::optional<QString> sourceOf(const QUrl &address, std::optional<bool> isMainFrame);
    /// Whether the press, which the page's own document received, lets a document of `source` act.
    bool pressCountsForSource(const std::optional<QString> &source) const;
    /// Forgets what the page's documents reported a while ago.
    void dropOldReports(qint64 now);

    UserActivation _userActivation;
    bool _inherited = false;
    std::optional<QUrl> _firstNavigation;
    /// Links that the page's documents followed a moment ago.
    QList<DocumentRequest> _follows;
    /// Windows that the page's documents opened a moment ago.
    QList<DocumentRequest> _windowRequests;
    /// The navigations of the last few seconds, in the top document or in frames.
    QList<Navigation> _recentNavigations;
    /// When the records of the page's requests and navigations last overflowed: until they are
    /// old, an address found in none of them has no known source.
    std::optional<qint64> _reportsOverflowedAt;
    /// When the user last asked the program to save a link, an image or a medium of the page.
    std::optional<qint64> _downloadAskedByTheUserAt;
};

} // namespace siteshell::platform
