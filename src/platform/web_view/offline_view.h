#pragma once
// Shown in place of a page that cannot be reached: the site's name, what happened, the address
// and "Try again". It is no page: it leaves the history and analytics alone. While it shows, it
// asks for the page again by itself, after growing pauses and at once when the system says the
// network is back, one attempt at a time.

#include "platform/web_view/retry_schedule.h"

#include <QColor>
#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;
class QTimer;

namespace siteshell::platform {

class TextButton;

class OfflineView : public QWidget {
    Q_OBJECT
public:
    /// A hidden view over `parent`, always of the parent's size.
    explicit OfflineView(QWidget *parent);

    /// Shows the view for `url`, which could not be loaded for `sentence`; `title` names the site.
    /// With `retryByItself` (the site did not answer; not for a refused certificate) the page is
    /// asked for again after the next pause.
    void showProblem(const QString &title, const QString &sentence, const QUrl &url, bool retryByItself);
    /// The page loaded: the view goes, and the next problem starts from the shortest pause.
    void pageLoaded();
    /// The attempt asked for by `tryAgain` ended without the page.
    void attemptEnded() { _attemptInFlight = false; }
    /// The address that could not be loaded, while the view shows.
    std::optional<QUrl> unreachableUrl() const;
    /// The colour of the "Try again" button (the chrome's colour).
    void setAccentColor(const QColor &color);

    QString sentence() const;

Q_SIGNALS:
    /// The owner loads `url` once more (the button, a pause that ended, the network back).
    void tryAgain(const QUrl &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void askForThePageAgain();
    void watchReachability();

    QLabel *_siteName;
    QLabel *_sentence;
    QLabel *_address;
    TextButton *_tryAgain;
    QTimer *_retryTimer;
    RetrySchedule _retries;
    std::optional<QUrl> _url;
    bool _attemptInFlight = false;
    bool _watchingReachability = false;
};

} // namespace siteshell::platform
