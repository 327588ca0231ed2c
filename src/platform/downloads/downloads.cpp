/*
 * Takes the downloads a profile announces from request to final message. A keeper object, child of
 * the profile, picks window and path, accepts the request and remembers it by id until it ends.
 * The window's panel, created on first use, shows a row for it that follows the request's signals.
 * Keeper and panel listen to the same state change separately: the panel drops the row, the keeper
 * reports the result. The id ties a resumed download to its earlier entry and row. If the window
 * is gone by the end, no message is shown.
 */
#include "platform/downloads/downloads.h"

#include "platform/ui/material_icons.h"
#include "platform/ui/overlays.h"
#include "platform/ui/text_label.h"
#include "platform/web_window/web_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace siteshell::platform {
namespace {

constexpr int kPanelWidth = 360;
constexpr int kRowHeight = 56;
/// Above the place where messages appear, so that both can be read.
constexpr int kPanelBottomMargin = 64;
constexpr int kDoneMessageTimeMs = 10'000;

bool isWindowsDeviceName(const QString &baseName)
{
    static const QRegularExpression devices(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return devices.match(baseName).hasMatch();
}

/// "archive.tar.gz" keeps ".tar.gz" together when a number is put into the name.
std::pair<QString, QString> splitExtension(const QString &fileName)
{
    static const QRegularExpression extension(QStringLiteral("((\\.tar)?\\.[^.\\s]{1,10})$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = extension.match(fileName);
    // A name that is nothing but an extension, such as ".profile", stays whole as the stem.
    if (!match.hasMatch() || match.capturedStart() == 0) {
        return {fileName, QString()};
    }
    return {fileName.left(match.capturedStart()), match.captured()};
}

// Uses SI units, so steps are 1000 rather than 1024: 1500000 bytes read "1.5 MB", whatever the
// system's language.
QString sizeText(qint64 bytes)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

// An interrupted download counts as ended here, just like a completed or cancelled one; keeper and
// panel both rely on that.
bool hasEnded(QWebEngineDownloadRequest::DownloadState state)
{
    return state != QWebEngineDownloadRequest::DownloadRequested && state != QWebEngineDownloadRequest::DownloadInProgress;
}

/// The window a download's progress shows in: the page's own, unless that is a new window that
/// was opened only for this download and never showed a page, which is closed instead.
QWidget *windowFor(QWebEngineDownloadRequest *download)
{
    // A download may come without a page, and a page without a view; the window is then null and
    // the fallbacks below choose one.
    QWebEngineView *view = download->page() ? QWebEngineView::forPage(download->page()) : nullptr;
    QWidget *window = view ? view->window() : nullptr;
    if (auto *webWindow = qobject_cast<WebWindow *>(window); webWindow && !webWindow->showedAPage()) {
        webWindow->close();
        window = nullptr;
    }
    if (!window || !window->isVisible()) {
        window = QApplication::activeWindow();
    }
    // No window of the program may be active, for instance while the user works elsewhere. The
    // first visible window that is not a WebWindow is taken then; with none, the result is null
    // and callers must check for it.
    if (!window) {
        for (QWidget *topLevel : QApplication::topLevelWidgets()) {
            if (topLevel->isVisible() && !qobject_cast<WebWindow *>(topLevel)) {
                return topLevel;
            }
        }
    }
    return window;
}

class DownloadKeeper final : public QObject {
public:
    // The profile is the parent, so the keeper lives exactly as long as the profile whose signal
    // it handles, unless it is deleted earlier.
    explicit DownloadKeeper(QWebEngineProfile *profile) : QObject(profile)
    {
        connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadKeeper::onDownloadRequested);
    }

private:
    // What must outlast a single request object. The window is a QPointer because it can be closed
    // while the download runs; it then reads as null.
    struct Running {
        QString path;
        QPointer<QWidget> window;
    };

    void onDownloadRequested(QWebEngineDownloadRequest *download)
    {
        // The engine asks again, with a new request of the same id, each time it resumes an
        // interrupted download by itself; it keeps its file name and its row.
        const auto known = _running.constFind(download->id());
        const bool resumed = known != _running.cend();
        // windowFor() can close a window, so it runs only for a new download; a resumed one stays
        // with the window it already has.
        QPointer<QWidget> window = resumed ? known->window : QPointer(windowFor(download));
        const QString folder = downloadFolder();
        // mkpath() also succeeds when the folder already exists. On failure the request is
        // cancelled before its state handler is connected, so the message has to be shown right
        // here.
        if (!QDir().mkpath(folder)) {
            download->cancel();
            if (window) {
                MessageBar::show(window, u"Download failed: cannot create the folder " + QDir::toNativeSeparators(folder));
            }
            return;
        }
        // If two downloads of "report.pdf" start together, the first may not be on disk yet, but
        // its path is in takenPaths(), so the second becomes "report (1).pdf".
        const QString path =
            resumed ? known->path
                    : uniqueDownloadPath(folder, safeDownloadFileName(download->suggestedFileName()), takenPaths());
        const QString fileName = QFileInfo(path).fileName();
        // Inserting can invalidate the iterator `known`, so path and window must be copied out
        // before this. For a resumed download it replaces the entry under the same id.
        _running.insert(download->id(), Running{path, window});
        // Folder and name have to be set before accept(); the engine ignores changes to them
        // afterwards.
        download->setDownloadDirectory(folder);
        download->setDownloadFileName(fileName);
        download->accept();
        if (window) {
            DownloadsPanel::of(window)->add(download, fileName);
        }
        // An interrupted download is not finished (the engine could resume it), but for the
        // user it has failed: it is reported then and its partial file is discarded.
        connect(download, &QWebEngineDownloadRequest::stateChanged, this,
                [this, download, fileName](QWebEngineDownloadRequest::DownloadState state) {
                    // The entry in `_running` is the mark that the end is still unreported.
                    // Several requests can share an id after a resume, and cancel() below can
                    // change the state once more; whichever comes later finds no entry and
                    // returns.
                    if (!hasEnded(state) || !_running.contains(download->id())) {
                        return;
                    }
                    const Running ended = _running.take(download->id());
                    if (ended.window) {
                        // Must come before cancel(): reportEnd() reads the state from the request,
                        // and a failed download would otherwise be reported as cancelled.
                        reportEnd(ended.window, download, ended.path, fileName);
                    }
                    if (state == QWebEngineDownloadRequest::DownloadInterrupted) {
                        download->cancel();
                    }
                });
    }

    /// Paths of downloads still running, which the engine may not have created yet.
    QSet<QString> takenPaths() const
    {
        QSet<QString> paths;
        for (const Running &running : _running) {
            paths.insert(running.path);
        }
        return paths;
    }

    static void reportEnd(QWidget *window, QWebEngineDownloadRequest *download, const QString &path, const QString &fileName)
    {
        switch (download->state()) {
        case QWebEngineDownloadRequest::DownloadCompleted:
            // The button may be pressed long after the entry has left `_running`, so the action
            // carries its own copy of the path.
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
                MessageBar::show(window, u"Download failed: " + fileName + u" (" + download->interruptReasonString() + u')');
            }
            break;
        case QWebEngineDownloadRequest::DownloadRequested:
        case QWebEngineDownloadRequest::DownloadInProgress:
            break;
        }
    }

    // Keyed by download id. An entry exists from just before accept() until the first ended state.
    QHash<quint32, Running> _running;
};

// One line of the panel: name, sizes, progress bar and cancel button. It never removes itself;
// cancelling only changes the request's state, and the panel's handler for that takes the row
// away.
class DownloadRow final : public QWidget {
public:
    DownloadRow(QWebEngineDownloadRequest *download, const QString &fileName, QWidget *parent)
        : QWidget(parent), _download(download), _name(fileName)
    {
        // DownloadsPanel::place() computes the panel's height as rows times kRowHeight, so a row
        // of another height would break that sum.
        setFixedHeight(kRowHeight);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 6, 4, 6);
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        _label = makeLabel(fileName, 13, QColor(Qt::white));
        _progress = new QProgressBar;
        _progress->setObjectName(QStringLiteral("downloadProgress"));
        _progress->setTextVisible(false);
        _progress->setFixedHeight(6);
        column->addWidget(_label);
        column->addWidget(_progress);
        row->addLayout(column, 1);
        auto *cancel = new IconButton(MaterialIcon::close, QColor(0xB3FFFFFF));
        cancel->setObjectName(QStringLiteral("downloadCancel"));
        cancel->setToolTip(QStringLiteral("Cancel download"));
        row->addWidget(cancel);

        connect(cancel, &IconButton::clicked, download, &QWebEngineDownloadRequest::cancel);
        connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, &DownloadRow::showProgress);
        connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this, &DownloadRow::showProgress);
        // The signals come only with changes, so the first text and bar state are set by hand.
        showProgress();
    }

private:
    void showProgress()
    {
        const qint64 total = _download->totalBytes();
        const qint64 received = _download->receivedBytes();
        // The bar counts in thousandths: 1000000 of 4000000 bytes gives 250. Multiplying first, in
        // 64 bits, keeps the fraction that integer division would lose. A total that is zero or
        // negative takes the other branch, which also avoids dividing by zero.
        if (total > 0) {
            _progress->setRange(0, 1000);
            _progress->setValue(int(received * 1000 / total));
            _label->setText(_name + u"  ·  " + sizeText(received) + u" of " + sizeText(total));
        } else {
            _progress->setRange(0, 0); // size unknown: a running bar
            _label->setText(_name + u"  ·  " + sizeText(received));
        }
    }

    // Not owned by the row. showProgress() uses it without a null check because it runs only from
    // the constructor and from this request's own signals.
    QPointer<QWebEngineDownloadRequest> _download;
    QString _name;
    QLabel *_label;
    QProgressBar *_progress;
};

} // namespace

// The order of steps matters. From "a/b\aux.txt." the last part is "aux.txt.", the trailing dot
// goes, and the device name found in "aux.txt" makes it "_aux.txt".
QString safeDownloadFileName(const QString &suggested)
{
    QString name = suggested;
    // Only the last part of anything that looks like a path.
    name = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    static const QRegularExpression refused(QStringLiteral("[<>:\"|?*\\x00-\\x1F\\x7F]"));
    name.replace(refused, QStringLiteral("_"));
    // Windows drops trailing dots and spaces; a leading dot would hide the file elsewhere.
    while (!name.isEmpty() && (name.endsWith(u'.') || name.endsWith(u' '))) {
        name.chop(1);
    }
    while (!name.isEmpty() && (name.startsWith(u'.') || name.startsWith(u' '))) {
        name.remove(0, 1);
    }
    // Reached by names such as "..." or "folder/", of which the steps above leave nothing.
    if (name.isEmpty()) {
        return QStringLiteral("download");
    }
    const QString baseName = name.section(u'.', 0, 0);
    if (isWindowsDeviceName(baseName.trimmed())) {
        name.prepend(u'_');
    }
    constexpr int kMaxLength = 200; // leaves room for the folder and a number
    // Runs after the underscore is added, so that it counts too. A 250-character name ending in
    // ".tar.gz" keeps 193 characters of stem and the 7 of its extension.
    if (name.size() > kMaxLength) {
        const auto [stem, extension] = splitExtension(name);
        name = stem.left(kMaxLength - extension.size()) + extension;
    }
    return name;
}

QString uniqueDownloadPath(const QString &folder, const QString &fileName, const QSet<QString> &taken)
{
    const QDir dir(folder);
    const auto [stem, extension] = splitExtension(fileName);
    QString path = dir.filePath(fileName);
    // The number goes between stem and extension: "archive.tar.gz" becomes "archive (1).tar.gz",
    // then "archive (2).tar.gz".
    for (int number = 1; QFileInfo::exists(path) || taken.contains(path); ++number) {
        path = dir.filePath(stem + u" (" + QString::number(number) + u')' + extension);
    }
    return path;
}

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
    // Also the way out on Windows when Explorer could not be started; it opens the folder without
    // selecting the file.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void handleDownloads(QWebEngineProfile *profile)
{
    // The profile owns the keeper as its parent. Call this once per profile: a second keeper would
    // answer each request as well.
    new DownloadKeeper(profile);
}

DownloadsPanel *DownloadsPanel::of(QWidget *window)
{
    // Only direct children are searched, so each window has its own panel and a nested widget's
    // panel is not mistaken for it.
    if (auto *panel = window->findChild<DownloadsPanel *>(QString(), Qt::FindDirectChildrenOnly)) {
        return panel;
    }
    return new DownloadsPanel(window);
}

DownloadsPanel::DownloadsPanel(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("downloadsPanel"));
    // A plain QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#downloadsPanel { background: #323232; border-radius: 4px; }"));
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The panel is in no layout of the window, so it has to watch the window's resizing to keep
    // its place.
    window->installEventFilter(this);
    hide();
}

void DownloadsPanel::add(QWebEngineDownloadRequest *download, const QString &fileName)
{
    const QString rowName = u"download-" + QString::number(download->id());
    // A resumed download comes with a new request of the same id. Deleting the old row at once
    // also cuts its connections, so the earlier request can no longer touch the panel.
    if (QWidget *old = findChild<QWidget *>(rowName, Qt::FindDirectChildrenOnly)) {
        layout()->removeWidget(old);
        delete old;
    }
    auto *row = new DownloadRow(download, fileName, this);
    row->setObjectName(rowName);
    layout()->addWidget(row);
    connect(download, &QWebEngineDownloadRequest::stateChanged, row, [this, row](QWebEngineDownloadRequest::DownloadState state) {
        if (!hasEnded(state)) {
            return;
        }
        // The state change may come from a click on this row's own cancel button, so the row must
        // not be deleted within the call. It leaves the layout before place(), which counts the
        // remaining rows.
        row->deleteLater();
        layout()->removeWidget(row);
        place();
    });
    place();
}

void DownloadsPanel::place()
{
    const int count = layout()->count();
    if (count == 0) {
        hide();
        return;
    }
    QWidget *window = parentWidget();
    // Three rows in a window of 1000 by 700 give 360 by 168 at (320, 468). A window 300 wide gets
    // a panel of 284, with 8 pixels free on either side.
    const int width = qMin(kPanelWidth, window->width() - 16);
    const int height = count * kRowHeight;
    setGeometry((window->width() - width) / 2, window->height() - kPanelBottomMargin - height, width, height);
    show();
    raise();
}

bool DownloadsPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden panel needs no update, since add() places it again. The event is passed on, so the
    // window still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace siteshell::platform
