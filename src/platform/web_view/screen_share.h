#pragma once
// A page's screen sharing: the engine's request goes to our chooser, the user's choice to the
// engine, and the window says while the page holds what the user gave it.

#include "platform/web_view/screen_share_chooser.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineDesktopMediaRequest>

#include <functional>
#include <optional>

class QWebEngineLoadingInfo;
class QWebEnginePage;

namespace siteshell::platform {

class ScreenShare final : public QObject {
    Q_OBJECT
public:
    /// Handles the screen capture requests of `page`, its parent; `userActed` says whether the
    /// user pressed a key or a button in the page a moment ago (a page asks only in answer to it).
    ScreenShare(QWebEnginePage *page, std::function<bool()> userActed);
    ~ScreenShare() override;

    /// Takes a console line of our capture report script; false when `message` is none.
    bool takeReport(const QString &message);
    /// Whether the engine may give `origin` the screen now: the user has just chosen what that
    /// origin may see in our chooser. Uses the choice up.
    bool takeChoice(const QUrl &origin);
    /// The engine gave `origin` what the user chose: the window says so until it ends.
    void granted(const QUrl &origin);
    /// Whether the window says that the page shares the screen or a window.
    bool isSharing() const { return _bar != nullptr; }

    /// The user ends the sharing: the page's documents stop what they hold; a page that does not
    /// loses its document.
    void stop();

Q_SIGNALS:
    void sharingChanged(bool sharing);

private:
    struct Ask {
        QString origin;
        bool topDocument = false;
        qint64 at = 0;
    };
    struct DocumentCapture {
        int live = 0;
        int given = 0;
    };
    void onDesktopMediaRequested(const QWebEngineDesktopMediaRequest &request);
    /// Shows the chooser for the request waiting, once its document has said that it asks.
    void decide();
    void refuse(const QString &who);
    /// The page's documents are gone (a new one, a crash): so is all they held.
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void documentsGone();
    void endRequest();
    void updateSharing();

    QWebEnginePage *_page;
    std::function<bool()> _userActed;
    QElapsedTimer _clock;
    std::optional<QWebEngineDesktopMediaRequest> _request;
    qint64 _requestAt = 0;
    QTimer _waitForAsk;
    QList<Ask> _asks;
    QPointer<WindowDialog> _chooser;
    /// The origin the user chose for, until the engine asks for its grant.
    struct Choice {
        QUrl origin;
        qint64 at = 0;
    };
    std::optional<Choice> _choice;
    bool _choiceIsWindow = false;
    QUrl _sharedOrigin;
    /// The page reloads to end what its documents did not stop.
    bool _endingDocuments = false;
    bool _sharesAWindow = false;
    /// Captures given since the page's documents were last all gone, and what each document holds.
    int _given = 0;
    QHash<QString, DocumentCapture> _documents;
    QPointer<ScreenShareBar> _bar;
    QTimer _stopDeadline;
};

} // namespace siteshell::platform
