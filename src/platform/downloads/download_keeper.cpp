#include "platform/downloads/download_keeper.h"

#include "platform/async/after_start_up.h"
#include "platform/downloads/download_names.h"
#include "platform/downloads/downloads_panel.h"
#include "platform/folders/platform_folders.h"
#include "platform/logging.h"
#include "platform/plugins/active_implementation.h"
#include "platform/ui/host_text.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/question_bar.h"
#include "platform/ui/visible_text.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace siteshell::platform {
namespace {

using namespace Qt::StringLiterals;

constexpr int kDoneMessageTimeMs = 10'000;

/// The window a download's progress shows in: the page's own, unless that is a new window that
/// was opened only for this download and never showed a page, which is closed instead.
QWidget *windowFor(QWebEngineDownloadRequest *download)
{
    QWebEngineView *view = download->page() ? QWebEngineView::forPage(download->page()) : nullptr;
    QWidget *window = view ? view->window() : nullptr;
    // A page that starts downloads while it loads has not finished showing, but it is a page.
    const QUrl pageUrl = download->page() ? download->page()->url() : QUrl();
    const bool showsADocument = !pageUrl.isEmpty() && pageUrl.scheme() != u"about" && pageUrl != download->url();
    if (const auto *opened = dynamic_cast<const PageRequestedWindow *>(window);
        opened && !opened->showedAPage() && !showsADocument) {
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

/// A file name from outside as the user is shown it.
QString shownName(const QString &fileName)
{
    return withInvisiblesShown(fileName);
}

/// The host a download's bytes come from: a blob's is that of the origin that made it; a `data:`
/// address names none, so the page's host is all there is to name.
QString sourceHost(const QWebEngineDownloadRequest *download)
{
    QUrl source = download->url();
    if (source.scheme() == u"blob" || source.scheme() == u"filesystem") {
        source = QUrl(source.path());
    }
    const QString host = hostText(source);
    if (!host.isEmpty() || !download->page()) {
        return host;
    }
    return hostText(download->page()->url());
}

/// A download waiting for the user's answer, under the name and host the question shows.
struct HeldFile {
    QPointer<QWebEngineDownloadRequest> download;
    QString name;
    QString host;
};

/// The question for held files: the host of each file, as several hosts may have started them.
QString questionText(const QList<HeldFile> &files)
{
    QStringList hosts;
    for (const HeldFile &file : files) {
        if (!hosts.contains(file.host)) {
            hosts.append(file.host);
        }
    }
    const auto namesFrom = [&files](const QString &host) {
        QStringList names;
        for (const HeldFile &file : files) {
            if (file.host == host) {
                names.append(shownName(file.name));
            }
        }
        return names.join(u", ");
    };
    const QString count = files.size() == 1 ? QStringLiteral("a file") : QString::number(files.size()) + u" files";
    if (hosts.size() == 1 && !hosts.first().isEmpty()) {
        return hosts.first() + u" wants to download " + count + u": " + namesFrom(hosts.first());
    }
    QStringList groups;
    for (const QString &host : std::as_const(hosts)) {
        groups.append(namesFrom(host) + u" from " + (host.isEmpty() ? QStringLiteral("an unknown host") : host));
    }
    return u"This page wants to download " + count + u": " + groups.join(u"; ");
}

/// Why a download failed, in the user's words. The engine's own text says "canceled by the user"
/// for failures the user had no part in.
QString failureReason(QWebEngineDownloadRequest::DownloadInterruptReason reason)
{
    using Request = QWebEngineDownloadRequest;
    switch (reason) {
    case Request::NetworkFailed:
    case Request::NetworkTimeout:
    case Request::NetworkDisconnected:
    case Request::NetworkServerDown: return QStringLiteral("the connection was lost");
    case Request::NetworkInvalidRequest: return QStringLiteral("the address cannot be downloaded");
    case Request::FileNoSpace: return QStringLiteral("the disk is full");
    case Request::FileAccessDenied: return QStringLiteral("the folder may not be written to");
    case Request::FileNameTooLong: return QStringLiteral("the file name is too long");
    case Request::FileTooLarge: return QStringLiteral("the file is too large for the disk");
    case Request::FileVirusInfected: return QStringLiteral("a virus scanner refused the file");
    case Request::FileBlocked:
    case Request::FileSecurityCheckFailed: return QStringLiteral("the system refused the file");
    case Request::FileTooShort:
    case Request::FileHashMismatch: return QStringLiteral("the file arrived damaged");
    case Request::FileFailed:
    case Request::FileTransientError: return QStringLiteral("the file could not be written");
    case Request::ServerFailed: return QStringLiteral("the server failed");
    case Request::ServerBadContent: return QStringLiteral("the server does not have the file");
    case Request::ServerUnauthorized:
    case Request::ServerForbidden: return QStringLiteral("the server refused access");
    case Request::ServerCertProblem: return QStringLiteral("the server's certificate was refused");
    case Request::ServerUnreachable: return QStringLiteral("the server could not be reached");
    case Request::UserCanceled:
    case Request::NoReason: return {};
    }
    // The engine passes on reasons that the enumeration does not name, numbered by family. A
    // connection that broke off, once the engine has given up resuming it, ends as "less than
    // the announced length arrived" (38).
    const int number = int(reason);
    constexpr int kContentLengthMismatch = 38;
    if (number == kContentLengthMismatch) {
        return QStringLiteral("the connection was lost");
    }
    if (number >= Request::NetworkFailed && number < Request::ServerFailed) {
        return QStringLiteral("the connection was lost");
    }
    if (number >= Request::ServerFailed && number < Request::UserCanceled) {
        return QStringLiteral("the server failed");
    }
    if (number > Request::NoReason && number < Request::NetworkFailed) {
        return QStringLiteral("the file could not be written");
    }
    return {};
}

/// The name the engine writes a file under while it downloads it: it renames it only once all
/// has arrived, and keeps it when the download is interrupted.
QString enginePartialPath(const QString &path)
{
    return path + u".download";
}

/// A download is written under its name with this added, and takes its name once whole: a file
/// with it is never one the user finished.
constexpr QStringView kWorkingSuffix = u".siteshell-part";

/// The working paths of the downloads that run now.
QSet<QString> &pathsBeingWritten()
{
    static QSet<QString> paths;
    return paths;
}

/// Removes the partial files of the download written to `workingPath`. The engine may still hold
/// the file a moment after the end (where an open file cannot be removed), so it is tried again,
/// unless a new download writes to that path meanwhile.
void removePartialFiles(const QString &workingPath, int triesLeft = 5)
{
    if (pathsBeingWritten().contains(workingPath)) {
        return;
    }
    QFile::remove(enginePartialPath(workingPath));
    QFile::remove(workingPath);
    const bool left = QFileInfo::exists(enginePartialPath(workingPath)) || QFileInfo::exists(workingPath);
    if (left && triesLeft > 1) {
        QTimer::singleShot(500, qApp, [workingPath, triesLeft] { removePartialFiles(workingPath, triesLeft - 1); });
    }
}

/// The files that this program's downloads write in the user's folder while they run, listed in
/// the program's own folder: what a run that was killed left behind is removed at the next start,
/// and only what is on the list, never a user's file that merely looks alike.
class WorkingFiles {
public:
    WorkingFiles()
        : _listPath(ActiveImplementation<PlatformFolders>::get().applicationDataFolder() + u"/web/running-downloads")
    {}

    void add(const QString &workingPath)
    {
        loadEarlierRun();
        _current.append(workingPath);
        pathsBeingWritten().insert(workingPath);
        save();
    }

    void remove(const QString &workingPath)
    {
        pathsBeingWritten().remove(workingPath);
        if (_current.removeAll(workingPath) > 0) {
            save();
        }
    }

    /// Removes what the downloads of an earlier run left unfinished.
    void removeLeftovers()
    {
        loadEarlierRun();
        if (_earlier.isEmpty()) {
            return;
        }
        for (const QString &path : std::as_const(_earlier)) {
            // Only a name of ours, whatever the list says, and none that this run writes again.
            if (QFileInfo(path).isAbsolute() && path.endsWith(kWorkingSuffix) && !_current.contains(path)) {
                QFile::remove(enginePartialPath(path));
                QFile::remove(path);
            }
        }
        _earlier.clear();
        save();
    }

private:
    void loadEarlierRun()
    {
        if (std::exchange(_loaded, true)) {
            return;
        }
        QFile list(_listPath);
        if (list.open(QIODevice::ReadOnly)) {
            _earlier = QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
        }
    }

    void save() const
    {
        QDir().mkpath(QFileInfo(_listPath).absolutePath());
        QSaveFile list(_listPath);
        if (list.open(QIODevice::WriteOnly)) {
            list.write((_earlier + _current).join(u'\n').toUtf8());
            list.commit();
        }
    }

    QString _listPath;
    bool _loaded = false;
    QStringList _earlier;
    QStringList _current;
};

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
        pathsBeingWritten().remove(path); // it is not written any more
        download->cancel();
        // The engine removes its partial file itself only once the program has gone on, perhaps
        // too late.
        removePartialFiles(path);
    });
}

class DownloadKeeper final : public QObject {
public:
    explicit DownloadKeeper(QWebEngineProfile *profile) : QObject(profile)
    {
        // What waited for an answer in an earlier run was never agreed to.
        QDir(unconfirmedFolder()).removeRecursively();
        // What an earlier run was writing when it was killed is of no use; it can wait until the
        // first page is shown.
        runAfterStartUp(this, [this] { _workingFiles.removeLeftovers(); });
        connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadKeeper::onDownloadRequested);
    }

private:
    struct Running {
        QString path;
        QPointer<QWidget> window;
        /// Where the engine writes it until it is whole: beside `path` under a name of ours, or in
        /// the program's own folder while the user had not agreed yet.
        QString workingPath;
    };
    /// Downloads that a page started by itself, waiting for the user's one answer.
    struct Unconfirmed {
        QPointer<QuestionBar> question;
        QList<HeldFile> files;
        /// The host of the page that started them.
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
        const QString workingPath = resumed ? known->workingPath : newWorkingPath(path);
        const QFileInfo target(workingPath);
        if (!resumed) {
            _workingFiles.add(workingPath);
        }
        _running.insert(download->id(), Running{path, window, workingPath});
        download->setDownloadDirectory(target.absolutePath());
        download->setDownloadFileName(target.fileName());
        download->accept();
        if (window) {
            DownloadsPanel::of(window)->add(download, shownName(QFileInfo(path).fileName()));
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
        if (group.files.size() >= kMostHeldFiles) {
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

        group.files.append(HeldFile{download, name, sourceHost(download)});
        if (group.host.isEmpty() && download->page()) {
            group.host = hostText(download->page()->url());
        }
        if (checkHeldBytes(window, download)) {
            return; // over the limit at once: cancelled, nothing to ask
        }
        if (group.question) {
            group.question->setText(questionText(group.files));
        } else {
            group.question = QuestionBar::show(window, questionText(group.files),
                                               {{QStringLiteral("downloadSave"), QStringLiteral("Save")},
                                                {QStringLiteral("downloadDiscard"), QStringLiteral("Discard")}});
            connect(group.question, &QuestionBar::answered, this,
                    [this, key = window.data(), window](const QuestionBar::Answer &answer) {
                        onAnswered(key, window, answer.button == u"downloadSave");
                    });
        }
        // A long host loses its start in the question, never the end that says whose it is.
        QStringList hosts;
        for (const HeldFile &file : std::as_const(group.files)) {
            hosts.append(file.host);
        }
        group.question->setHosts(hosts);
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
        qsizetype index = -1;
        for (qsizetype i = 0; i < group->files.size(); ++i) {
            const QPointer<QWebEngineDownloadRequest> &held = group->files.at(i).download;
            total += held ? heldBytes(held) : 0;
            if (held == download) {
                index = i;
            }
        }
        if (total <= kMostHeldBytes || index < 0) {
            return false;
        }
        group->files.removeAt(index);
        disconnect(download, nullptr, this, nullptr);
        const QString staged = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
        _held.remove(QFileInfo(staged).absoluteFilePath().toLower());
        refuseOverLimit(*group, download);
        discard(download, staged);
        if (group->question) {
            if (group->files.isEmpty()) {
                group->question->deleteLater();
            } else {
                group->question->setText(questionText(group->files));
            }
        }
        return true;
    }

    /// `key` is the window the question was asked in, which may be gone (then `window` is null).
    void onAnswered(QWidget *key, QPointer<QWidget> window, bool save)
    {
        const Unconfirmed group = _unconfirmed.take(key);
        for (const HeldFile &file : group.files) {
            QWebEngineDownloadRequest *download = file.download;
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
            DownloadsPanel::of(window)->add(download, shownName(QFileInfo(path).fileName()));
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
            removePartialFiles(staged);
            return;
        }
        connect(download, &QWebEngineDownloadRequest::stateChanged, this,
                [staged](QWebEngineDownloadRequest::DownloadState state) {
                    if (downloadHasEnded(state)) {
                        removePartialFiles(staged);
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
        // Off the list also when it is kept under its working name: the user is told where.
        _workingFiles.remove(ended.workingPath);
        QString keptAt;
        if (state == QWebEngineDownloadRequest::DownloadCompleted) {
            // The name chosen at the start may have been taken since.
            const QFileInfo target(ended.path);
            ended.path = uniqueDownloadPath(target.absolutePath(), target.fileName(), takenPaths());
            if (!moveFile(ended.workingPath, ended.path)) {
                keptAt = ended.workingPath;
            }
        } else {
            // An interrupted download is not finished (the engine could resume it, and keeps its
            // partial file for that, even when the disk is full), but for the user it has failed:
            // it is reported, and what it wrote is removed here, as cancelling it now does not.
            if (state == QWebEngineDownloadRequest::DownloadInterrupted) {
                download->cancel();
            }
            removePartialFiles(ended.workingPath);
        }
        const QString fileName = shownName(QFileInfo(ended.path).fileName());
        if (ended.window) {
            if (keptAt.isEmpty()) {
                reportEnd(ended.window, download, state, ended.path, fileName);
            } else {
                MessageBar::showWithAction(
                    ended.window,
                    MessageBar::FileMessage{u"Could not save "_s, fileName,
                                            u"; it is kept in " + QDir::toNativeSeparators(keptAt)},
                    QStringLiteral("Show in folder"), [keptAt] { showInFolder(keptAt); }, kDoneMessageTimeMs);
            }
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
            paths.insert(running.workingPath);
        }
        return paths;
    }

    /// Where the download to be saved as `path` is written until it is whole: a name of ours
    /// beside it that names no file, nor one the engine would write over.
    QString newWorkingPath(const QString &path) const
    {
        const QFileInfo target(path);
        const QSet<QString> taken = takenPaths();
        // The name with our ending and the engine's (".download") still fits the file system.
        const auto workingPath = [&target](const QString &ending) {
            const qsizetype reserved = (ending + enginePartialPath(QString())).toUtf8().size();
            return QDir(target.absolutePath()).filePath(fitToFileSystem(target.fileName(), reserved) + ending);
        };
        QString working = workingPath(kWorkingSuffix.toString());
        for (int number = 1;
             QFileInfo::exists(working) || QFileInfo::exists(enginePartialPath(working)) || taken.contains(working);
             ++number) {
            working = workingPath(u'.' + QString::number(number) + kWorkingSuffix);
        }
        return working;
    }

    /// Tells how `download` ended in `state` (which cancelling it afterwards does not change).
    static void reportEnd(QWidget *window, QWebEngineDownloadRequest *download,
                          QWebEngineDownloadRequest::DownloadState state, const QString &path, const QString &fileName)
    {
        switch (state) {
        case QWebEngineDownloadRequest::DownloadCompleted:
            MessageBar::showWithAction(
                window, MessageBar::FileMessage{u"Downloaded "_s, fileName}, QStringLiteral("Show in folder"),
                [path] { showInFolder(path); }, kDoneMessageTimeMs);
            break;
        case QWebEngineDownloadRequest::DownloadCancelled:
            MessageBar::show(window, MessageBar::FileMessage{u"Download cancelled: "_s, fileName});
            break;
        case QWebEngineDownloadRequest::DownloadInterrupted: {
            const QString reason = failureReason(download->interruptReason());
            MessageBar::show(window,
                             MessageBar::FileMessage{u"Download failed: "_s, fileName,
                                                     reason.isEmpty() ? QString() : QString(u" (" + reason + u')')});
            break;
        }
        case QWebEngineDownloadRequest::DownloadRequested:
        case QWebEngineDownloadRequest::DownloadInProgress: break;
        }
    }

    QHash<quint32, Running> _running;
    QHash<QWidget *, Unconfirmed> _unconfirmed;
    /// Private paths of downloads waiting for the user (lower case).
    QSet<QString> _held;
    WorkingFiles _workingFiles;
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
