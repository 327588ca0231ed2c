#include "platform/downloads/download_keeper.h"

#include "platform/downloads/download_names.h"
#include "platform/downloads/downloads_panel.h"
#include "platform/folders/platform_folders.h"
#include "platform/logging.h"
#include "platform/plugins/active_implementation.h"
#include "platform/ui/host_text.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/question_bar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace siteshell::platform {
namespace {

constexpr int kDoneMessageTimeMs = 10'000;

/// The window a download's progress shows in: the page's own, unless that is a new window that
/// was opened only for this download and never showed a page, which is closed instead.
QWidget *windowFor(QWebEngineDownloadRequest *download)
{
    QWebEngineView *view = download->page() ? QWebEngineView::forPage(download->page()) : nullptr;
    QWidget *window = view ? view->window() : nullptr;
    if (const auto *opened = dynamic_cast<const PageRequestedWindow *>(window); opened && !opened->showedAPage()) {
        // Never shown, it has nothing to ask about leaving.
        if (window->isVisible()) {
            window->close();
        } else {
            window->deleteLater();
        }
        window = nullptr;
    }
    if (!window || !window->isVisible()) {
        window = QApplication::activeWindow();
    }
    if (!window) {
        for (QWidget *topLevel : QApplication::topLevelWidgets()) {
            if (topLevel->isVisible() && !dynamic_cast<PageRequestedWindow *>(topLevel)) {
                return topLevel;
            }
        }
    }
    return window;
}

/// Whether the user started `download`: a key or mouse press a moment before in the page it
/// came from (a new window's first page has the press of the page that opened it).
bool startedByTheUser(QWebEngineDownloadRequest *download)
{
    auto *page = dynamic_cast<UserActivationSource *>(download->page());
    return page && page->takeActivationForDownload(download->url());
}

/// Where downloads that the user has not agreed to wait: private to the program, never the
/// user's download folder.
QString unconfirmedFolder()
{
    return ActiveImplementation<PlatformFolders>::get().applicationDataFolder() + u"/web/unconfirmed-downloads";
}

/// At most this many downloads, and this many bytes, wait for the user's answer for one page;
/// more are cancelled.
constexpr int kMostHeldFiles = 10;
constexpr qint64 kMostHeldBytes = 100 * 1024 * 1024;

QString questionText(const QString &host, const QStringList &names)
{
    const QString who = host.isEmpty() ? QStringLiteral("This page") : host;
    if (names.size() == 1) {
        return who + u" wants to download a file: " + names.first();
    }
    return who + u" wants to download " + QString::number(names.size()) + u" files: " + names.join(u", ");
}

/// What a held download has taken of the held folder: what it wrote, or more when it announced more.
qint64 heldBytes(const QWebEngineDownloadRequest *download)
{
    return qMax(download->receivedBytes(), download->totalBytes());
}

/// The program does not end with a download half written: one still running is cancelled and its
/// partial file removed (the engine would keep it to resume it, which this program never does).
void cancelWhenTheProgramEnds(QWebEngineDownloadRequest *download)
{
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, download, [download] {
        if (downloadHasEnded(download->state())) {
            return;
        }
        const QString path = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
        download->cancel();
        // The engine writes into "<name>.download" until the end; it removes that itself only
        // once the program has gone on, perhaps too late.
        QFile::remove(path + u".download");
        QFile::remove(path);
    });
}

class DownloadKeeper final : public QObject {
public:
    explicit DownloadKeeper(QWebEngineProfile *profile) : QObject(profile)
    {
        // What waited for an answer in an earlier run was never agreed to.
        QDir(unconfirmedFolder()).removeRecursively();
        connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadKeeper::onDownloadRequested);
    }

private:
    struct Running {
        QString path;
        QPointer<QWidget> window;
        /// Where the engine writes it while the user has not agreed yet; empty when it is `path`.
        QString unconfirmedPath = {};
    };
    /// Downloads that a page started by itself, waiting for the user's one answer.
    struct Unconfirmed {
        QPointer<QuestionBar> question;
        QList<QPointer<QWebEngineDownloadRequest>> downloads;
        QStringList names;
        /// The host of the page that started them, as the question names it.
        QString host;
        bool limitLogged = false;
    };

    void onDownloadRequested(QWebEngineDownloadRequest *download)
    {
        cancelWhenTheProgramEnds(download);
        // The engine asks again, with a new request of the same id, each time it resumes an
        // interrupted download by itself; it keeps its file name and its row.
        const auto known = _running.constFind(download->id());
        const bool resumed = known != _running.cend();
        QPointer<QWidget> window = resumed ? known->window : QPointer(windowFor(download));
        if (!resumed && !startedByTheUser(download)) {
            holdUntilTheUserAgrees(download, window);
            return;
        }
        const QString folder = downloadFolder();
        if (!QDir().mkpath(folder)) {
            download->cancel();
            if (window) {
                MessageBar::show(window,
                                 u"Download failed: cannot create the folder " + QDir::toNativeSeparators(folder));
            }
            return;
        }
        const QString path =
            resumed ? known->path
                    : uniqueDownloadPath(folder, safeDownloadFileName(download->suggestedFileName()), takenPaths());
        const QString unconfirmedPath = resumed ? known->unconfirmedPath : QString();
        const QFileInfo target(unconfirmedPath.isEmpty() ? path : unconfirmedPath);
        _running.insert(download->id(), Running{path, window, unconfirmedPath});
        download->setDownloadDirectory(target.absolutePath());
        download->setDownloadFileName(target.fileName());
        download->accept();
        if (window) {
            DownloadsPanel::of(window)->add(download, QFileInfo(path).fileName());
        }
        watchUntilEnd(download);
    }

    /// Accepts `download` into the program's private folder and pauses it there until the user
    /// answers; downloads that come while the question is open join it, up to a limit.
    void holdUntilTheUserAgrees(QWebEngineDownloadRequest *download, QPointer<QWidget> window)
    {
        const QString folder = unconfirmedFolder();
        if (!window || !QDir().mkpath(folder)) {
            download->cancel();
            return;
        }
        Unconfirmed &group = _unconfirmed[window];
        if (group.downloads.size() >= kMostHeldFiles) {
            refuseOverLimit(group, download);
            return;
        }
        const QString name = safeDownloadFileName(download->suggestedFileName());
        const QFileInfo staged(uniqueDownloadPath(folder, name, takenPaths()));
        download->setDownloadDirectory(staged.absolutePath());
        download->setDownloadFileName(staged.fileName());
        download->accept();
        _held.insert(staged.absoluteFilePath().toLower());
        const auto pauseWhileUnconfirmed = [download] {
            if (download->state() == QWebEngineDownloadRequest::DownloadInProgress && !download->isPaused()) {
                download->pause();
            }
        };
        connect(download, &QWebEngineDownloadRequest::stateChanged, this, pauseWhileUnconfirmed);
        pauseWhileUnconfirmed();
        // The engine may write some of it before the pause takes: the group's bytes are bounded too.
        const auto keepWithinLimit = [this, key = window.data(), download] { checkHeldBytes(key, download); };
        connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, keepWithinLimit);
        connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this, keepWithinLimit);

        group.downloads.append(download);
        group.names.append(name);
        if (group.host.isEmpty() && download->page()) {
            group.host = hostText(download->page()->url());
        }
        if (checkHeldBytes(window, download)) {
            return; // over the limit at once: cancelled, nothing to ask
        }
        if (group.question) {
            group.question->setText(questionText(group.host, group.names));
            return;
        }
        group.question = QuestionBar::show(window, questionText(group.host, group.names),
                                           {{QStringLiteral("downloadSave"), QStringLiteral("Save")},
                                            {QStringLiteral("downloadDiscard"), QStringLiteral("Discard")}});
        connect(group.question, &QuestionBar::answered, this,
                [this, key = window.data(), window](const QuestionBar::Answer &answer) {
                    onAnswered(key, window, answer.button == u"downloadSave");
                });
    }

    void refuseOverLimit(Unconfirmed &group, QWebEngineDownloadRequest *download)
    {
        download->cancel();
        if (!std::exchange(group.limitLogged, true)) {
            qCInfo(lcDownloads).noquote()
                << u"Downloads cancelled: " + (group.host.isEmpty() ? QStringLiteral("a page") : group.host) +
                       u" started more than " + QString::number(kMostHeldFiles) + u" files or " +
                       QString::number(kMostHeldBytes / (1024 * 1024)) + u" MiB without the user";
        }
    }

    /// Cancels `download`, held in `key`'s group, when the group now holds more bytes than allowed;
    /// true when it did.
    bool checkHeldBytes(QWidget *key, QWebEngineDownloadRequest *download)
    {
        const auto group = _unconfirmed.find(key);
        if (group == _unconfirmed.end()) {
            return false;
        }
        qint64 total = 0;
        for (const QPointer<QWebEngineDownloadRequest> &held : std::as_const(group->downloads)) {
            total += held ? heldBytes(held) : 0;
        }
        const qsizetype index = group->downloads.indexOf(download);
        if (total <= kMostHeldBytes || index < 0) {
            return false;
        }
        group->downloads.removeAt(index);
        group->names.removeAt(index);
        disconnect(download, nullptr, this, nullptr);
        const QString staged = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
        _held.remove(QFileInfo(staged).absoluteFilePath().toLower());
        refuseOverLimit(*group, download);
        discard(download, staged);
        if (group->question) {
            if (group->names.isEmpty()) {
                group->question->deleteLater();
            } else {
                group->question->setText(questionText(group->host, group->names));
            }
        }
        return true;
    }

    /// `key` is the window the question was asked in, which may be gone (then `window` is null).
    void onAnswered(QWidget *key, QPointer<QWidget> window, bool save)
    {
        const Unconfirmed group = _unconfirmed.take(key);
        for (const QPointer<QWebEngineDownloadRequest> &download : group.downloads) {
            if (!download) {
                continue;
            }
            const QString staged = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
            _held.remove(QFileInfo(staged).absoluteFilePath().toLower());
            disconnect(download, nullptr, this, nullptr);
            if (!save || !window) {
                discard(download, staged);
                continue;
            }
            const QString folder = downloadFolder();
            if (!QDir().mkpath(folder)) {
                download->cancel();
                MessageBar::show(window,
                                 u"Download failed: cannot create the folder " + QDir::toNativeSeparators(folder));
                continue;
            }
            const QString path =
                uniqueDownloadPath(folder, safeDownloadFileName(download->suggestedFileName()), takenPaths());
            _running.insert(download->id(), Running{path, window, staged});
            DownloadsPanel::of(window)->add(download, QFileInfo(path).fileName());
            watchUntilEnd(download);
            if (downloadHasEnded(download->state())) {
                finish(download, download->state());
            } else {
                download->resume();
            }
        }
    }

    /// Cancels `download` and removes what it wrote; a small file may already have arrived whole,
    /// or arrive while the cancel is on its way.
    void discard(QWebEngineDownloadRequest *download, const QString &staged)
    {
        if (downloadHasEnded(download->state())) {
            QFile::remove(staged);
            return;
        }
        connect(download, &QWebEngineDownloadRequest::stateChanged, this,
                [staged](QWebEngineDownloadRequest::DownloadState state) {
                    if (downloadHasEnded(state)) {
                        QFile::remove(staged);
                    }
                });
        download->cancel();
    }

    void watchUntilEnd(QWebEngineDownloadRequest *download)
    {
        connect(download, &QWebEngineDownloadRequest::stateChanged, this,
                [this, download](QWebEngineDownloadRequest::DownloadState state) { finish(download, state); });
    }

    void finish(QWebEngineDownloadRequest *download, QWebEngineDownloadRequest::DownloadState state)
    {
        if (!downloadHasEnded(state) || !_running.contains(download->id())) {
            return;
        }
        Running ended = _running.take(download->id());
        QString keptAt;
        if (state == QWebEngineDownloadRequest::DownloadCompleted && !ended.unconfirmedPath.isEmpty()) {
            // The name chosen when the user agreed may have been taken since.
            const QFileInfo target(ended.path);
            ended.path = uniqueDownloadPath(target.absolutePath(), target.fileName(), takenPaths());
            if (!moveFile(ended.unconfirmedPath, ended.path)) {
                keptAt = ended.unconfirmedPath;
            }
        }
        const QString fileName = QFileInfo(ended.path).fileName();
        if (ended.window) {
            if (keptAt.isEmpty()) {
                reportEnd(ended.window, download, ended.path, fileName);
            } else {
                MessageBar::showWithAction(
                    ended.window,
                    u"Could not save " + fileName + u"; it is kept in " + QDir::toNativeSeparators(keptAt),
                    QStringLiteral("Show in folder"), [keptAt] { showInFolder(keptAt); }, kDoneMessageTimeMs);
            }
        }
        // An interrupted download is not finished (the engine could resume it), but for the
        // user it has failed: it is reported then and its partial file is discarded.
        if (state == QWebEngineDownloadRequest::DownloadInterrupted) {
            download->cancel();
        }
    }

    /// Moves the held file `from` to `to`, which names no file; the held file stays where it is
    /// unless a whole copy of it arrived.
    static bool moveFile(const QString &from, const QString &to)
    {
        if (QFile::rename(from, to)) {
            return true;
        }
        // Another file system: copy (which never replaces a file, nor leaves half of one), then
        // remove the private copy.
        if (!QFile::copy(from, to)) {
            return false;
        }
        QFile::remove(from);
        return true;
    }

    /// Paths of downloads still running or waiting, which the engine may not have created yet.
    QSet<QString> takenPaths() const
    {
        QSet<QString> paths = _held;
        for (const Running &running : _running) {
            paths.insert(running.path);
        }
        return paths;
    }

    static void reportEnd(QWidget *window, QWebEngineDownloadRequest *download, const QString &path,
                          const QString &fileName)
    {
        switch (download->state()) {
        case QWebEngineDownloadRequest::DownloadCompleted:
            MessageBar::showWithAction(
                window, u"Downloaded " + fileName, QStringLiteral("Show in folder"), [path] { showInFolder(path); },
                kDoneMessageTimeMs);
            break;
        case QWebEngineDownloadRequest::DownloadCancelled:
            MessageBar::show(window, u"Download cancelled: " + fileName);
            break;
        case QWebEngineDownloadRequest::DownloadInterrupted:
            // After the engine's own attempts to resume, the reason it gives is a cancellation
            // by the user, which would mislead.
            if (download->interruptReason() == QWebEngineDownloadRequest::UserCanceled) {
                MessageBar::show(window, u"Download failed: " + fileName);
            } else {
                MessageBar::show(window,
                                 u"Download failed: " + fileName + u" (" + download->interruptReasonString() + u')');
            }
            break;
        case QWebEngineDownloadRequest::DownloadRequested:
        case QWebEngineDownloadRequest::DownloadInProgress: break;
        }
    }

    QHash<quint32, Running> _running;
    QHash<QWidget *, Unconfirmed> _unconfirmed;
    /// Private paths of downloads waiting for the user (lower case).
    QSet<QString> _held;
};

} // namespace

QString downloadFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

void showInFolder(const QString &path)
{
#ifdef Q_OS_WIN
    // Explorer selects the file; the path is our own, passed as one argument.
    if (QProcess::startDetached(QStringLiteral("explorer.exe"), {u"/select," + QDir::toNativeSeparators(path)})) {
        return;
    }
#endif
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void handleDownloads(QWebEngineProfile *profile)
{
    new DownloadKeeper(profile);
}

} // namespace siteshell::platform
