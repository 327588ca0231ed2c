#pragma once
// The running downloads of a window, shown at its bottom while they run.

#include <QString>
#include <QWebEngineDownloadRequest>
#include <QWidget>

namespace siteshell::platform {

/// Whether a download in `state` has ended (completed, cancelled or interrupted).
bool downloadHasEnded(QWebEngineDownloadRequest::DownloadState state);

/// The running downloads of one window: a row with name, progress bar and cancel button for
/// each, at the bottom of the window.
class DownloadsPanel final : public QWidget {
    Q_OBJECT
public:
    /// The panel of `window`, made on first use.
    static DownloadsPanel *of(QWidget *window);

    void add(QWebEngineDownloadRequest *download, const QString &fileName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DownloadsPanel(QWidget *window);
    void place();
};

} // namespace siteshell::platform
