#pragma once
// Downloads that pages start: saved to the user's download folder under a name that never
// replaces an existing file, their progress shown in the window they came from, and a message
// when each one ends. A downloaded file is never opened by the program.

#include <QString>
#include <QUrl>

class QWebEngineProfile;

namespace siteshell::platform {

/// A page that knows whether the user acted in it: a download that no user action started waits
/// for the user's answer.
class UserActivationSource {
public:
    virtual ~UserActivationSource() = default;
    /// Whether the user's last action in the page lets a download of `address` through now. The
    /// first download it lets through starts a short burst; after that the page needs a new action.
    virtual bool takeActivationForDownload(const QUrl &address) = 0;
};

/// A window made for a page's request of a new window. One that never showed a page was opened
/// only for its download: it is closed, and the download shows in another window.
class PageRequestedWindow {
public:
    virtual ~PageRequestedWindow() = default;
    virtual bool showedAPage() const = 0;
};

/// The user's download folder (the home folder where the system names none).
QString downloadFolder();

/// Shows the folder that holds `path`, with the file selected where the system can do that.
void showInFolder(const QString &path);

/// Saves the downloads of `profile` as described above.
void handleDownloads(QWebEngineProfile *profile);

} // namespace siteshell::platform
