// Downloads that pages start: where they are saved and under which name, their progress, and
// what the user is told when they end.

#include "platform/async/after_start_up.h"
#include "platform/downloads/download_keeper.h"
#include "platform/downloads/download_names.h"
#include "platform/folders/platform_folders.h"
#include "platform/plugins/active_implementation.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/question_bar.h"
#include "platform/web_view/web_profile.h"
#include "platform/web_window/web_window.h"
#include "support/captured_output.h"
#include "support/file_contents.h"
#include "support/fixture_server.h"
#include "support/operating_system_handler.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QWebEngineProfile>

#ifdef Q_OS_LINUX
#include <fstream>
#include <sstream>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#endif

using namespace siteshell;
using platform::downloadFolder;
using testing::fileContents;
using namespace Qt::StringLiterals;

namespace {

const QByteArray kPage =
    "<html><head><title>Files</title></head><body>"
    "<a id='report' href='/files/report.bin' style='display:block'>report</a>"
    "<a id='stalled' href='/files/stalled.bin' style='display:block'>stalled</a>"
    "<a id='dropped' href='/files/dropped.bin'>dropped</a>"
    "<a id='inNewWindow' href='/files/report.bin' target='_blank' style='display:block'>new window</a>"
    "<script>"
    "function saveBlob(){var a=document.createElement('a');"
    "a.href=URL.createObjectURL(new Blob(['made in the page'],{type:'text/plain'}));"
    "a.download='notes.txt';document.body.appendChild(a);a.click();}"
    "function saveData(){var a=document.createElement('a');"
    "a.href='data:text/plain;base64,ZGF0YSBieXRlcw==';a.download='data.txt';"
    "document.body.appendChild(a);a.click();}"
    "</script></body></html>";

QByteArray reportBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 300'000; ++i) {
        bytes.append(char(i * 7 % 251));
    }
    return bytes;
}

/// Where downloads that wait for the user's answer are kept.
QString heldFolder()
{
    return platform::ActiveImplementation<platform::PlatformFolders>::get().applicationDataFolder() +
           u"/web/unconfirmed-downloads";
}

/// Everything in the download folder, partial and hidden files too.
QStringList downloadFolderEntries()
{
    return QDir(downloadFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

/// Whether this process has a mount namespace of its own, where it may mount a small file system
/// that no one else sees (made before any thread starts, as the system requires).
bool &ownMountNamespace()
{
    static bool own = false;
    return own;
}

void enterOwnMountNamespace()
{
#ifdef Q_OS_LINUX
    if (unshare(CLONE_NEWNS) != 0) {
        return;
    }
    // Every mount private, so that nothing mounted here shows anywhere else ("/" of a chroot is
    // not a mount of its own, so each is changed by itself).
    std::ifstream mounts("/proc/self/mountinfo");
    bool allPrivate = mounts.is_open();
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        fields >> id >> parent >> device >> root >> mountPoint;
        allPrivate = allPrivate && mount(nullptr, mountPoint.c_str(), nullptr, MS_PRIVATE, nullptr) == 0;
    }
    ownMountNamespace() = allPrivate;
#endif
}

/// A file system of `bytes` mounted over `folder` while it lives.
class SmallFileSystem {
public:
    SmallFileSystem(const QString &folder, qint64 bytes) : _folder(folder.toLocal8Bit())
    {
#ifdef Q_OS_LINUX
        const QByteArray options = "size=" + QByteArray::number(bytes);
        _mounted = ownMountNamespace() && mount("tmpfs", _folder.constData(), "tmpfs", 0, options.constData()) == 0;
#else
        Q_UNUSED(bytes);
#endif
    }
    ~SmallFileSystem()
    {
#ifdef Q_OS_LINUX
        if (_mounted) {
            umount2(_folder.constData(), MNT_DETACH);
        }
#endif
    }
    bool mounted() const { return _mounted; }

private:
    QByteArray _folder;
    bool _mounted = false;
};

} // namespace

class DownloadsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What waited for an answer in an earlier run was never agreed to: it goes when the program
    // starts (its profile is made).
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(heldFolder()));
        QFile leftOver(QDir(heldFolder()).filePath(QStringLiteral("left-over.bin")));
        QVERIFY(leftOver.open(QIODevice::WriteOnly));
        leftOver.write("from an earlier run");
        leftOver.close();
        platform::persistentProfile();
        QVERIFY(!leftOver.exists());
    }

    void init()
    {
        QDir(downloadFolder()).removeRecursively();
        _server = std::make_unique<testing::FixtureServer>();
        _server->addPage(QStringLiteral("/files.html"), kPage);
        // Seven downloads at once, without the user.
        _server->addPage(QStringLiteral("/burst.html"),
                         "<html><body><script>for (let i = 0; i < 7; i++) { const a = document.createElement('a');"
                         " a.href = '/files/report.bin?' + i; a.download = 'report.bin'; document.body.appendChild(a);"
                         " a.click(); }</script></body></html>");
        _server->addDownload(QStringLiteral("/files/report.bin"), reportBytes(), QStringLiteral("report.bin"));
        _server->addDownload(QStringLiteral("/files/stalled.bin"), reportBytes(), QStringLiteral("stalled.bin"),
                             testing::FixtureServer::Ending::stall, 100'000);
        _server->addDownload(QStringLiteral("/files/dropped.bin"), reportBytes(), QStringLiteral("dropped.bin"),
                             testing::FixtureServer::Ending::drop, 100'000);
        // 3 MiB, more than a small disk holds.
        _server->addDownload(QStringLiteral("/files/big.bin"), QByteArray(3 * 1024 * 1024, 'b'),
                             QStringLiteral("big.bin"));
        // Announces 200 MiB and sends the first 100 kB of it.
        _server->addDownload(QStringLiteral("/files/huge.bin"), QByteArray(200 * 1024 * 1024, 'x'),
                             QStringLiteral("huge.bin"), testing::FixtureServer::Ending::stall, 100'000);
    }

    void fileNamesAreMadeSafe_data()
    {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "report.pdf"
                               << "report.pdf";
        QTest::newRow("unix path") << "../../.bashrc"
                                   << "bashrc";
        QTest::newRow("windows path") << "..\\..\\Startup\\run.bat"
                                      << "run.bat";
        QTest::newRow("refused characters") << "a<b>c:d\"e|f?g*h.txt"
                                            << "a_b_c_d_e_f_g_h.txt";
        QTest::newRow("control characters") << QStringLiteral("bad\nname\t.txt") << "bad_name_.txt";
        QTest::newRow("trailing dots and spaces") << "notes.txt. . "
                                                  << "notes.txt";
        QTest::newRow("device name") << "CON.txt"
                                     << "_CON.txt";
        QTest::newRow("nothing left") << "..."
                                      << "download";
        QTest::newRow("empty") << ""
                               << "download";
        // 255 bytes is what file systems allow for a name; a character is never cut in half.
        QTest::newRow("long, two-byte characters")
            << QString(300, QChar(0xE9)) + u".pdf" << QString(125, QChar(0xE9)) + u".pdf";
        QTest::newRow("long, four-byte characters")
            << QString::fromUcs4(std::u32string(100, U'\U0001F600').c_str()) + u".txt"
            << QString::fromUcs4(std::u32string(62, U'\U0001F600').c_str()) + u".txt";
    }

    void fileNamesAreMadeSafe()
    {
        QFETCH(QString, suggested);
        QFETCH(QString, expected);
        QCOMPARE(platform::safeDownloadFileName(suggested), expected);
    }

    void uniquePathsNeverNameAnExistingOrTakenFile()
    {
        QTemporaryDir folder;
        const auto touch = [&](const QString &name) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        QCOMPARE(platform::uniqueDownloadPath(folder.path(), "a.pdf", {}), folder.filePath("a.pdf"));
        touch("a.pdf");
        touch("a (1).pdf");
        QCOMPARE(platform::uniqueDownloadPath(folder.path(), "a.pdf", {}), folder.filePath("a (2).pdf"));
        QCOMPARE(platform::uniqueDownloadPath(folder.path(), "a.pdf", {folder.filePath("a (2).pdf")}),
                 folder.filePath("a (3).pdf"));
        touch("b.tar.gz");
        QCOMPARE(platform::uniqueDownloadPath(folder.path(), "b.tar.gz", {}), folder.filePath("b (1).tar.gz"));
        touch("README");
        QCOMPARE(platform::uniqueDownloadPath(folder.path(), "README", {}), folder.filePath("README (1)"));
        // Names that differ only in case are one file on Windows.
        QCOMPARE(platform::uniqueDownloadPath(folder.path(), "Report.pdf", {folder.filePath("report.PDF")}),
                 folder.filePath("Report (1).pdf"));
        // The number still fits into 255 bytes.
        const QString longName = QString(251, u'x') + u".pdf";
        touch(longName);
        const QString numbered = QFileInfo(platform::uniqueDownloadPath(folder.path(), longName, {})).fileName();
        QCOMPARE(numbered, QString(247, u'x') + u" (1).pdf");
    }

    void servedFileIsSavedAndASecondCopyGetsItsOwnName()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/files.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Files")));
        const QUrl pageUrl = s.page()->url();
        const QString first = QDir(downloadFolder()).filePath(QStringLiteral("report.bin"));
        const QString second = QDir(downloadFolder()).filePath(QStringLiteral("report (1).bin"));

        testing::CapturedOutput output(stdout);
        s.touch();
        s.click(QStringLiteral("report"));
        QTRY_COMPARE(s.message(), QStringLiteral("Downloaded report.bin"));
        QCOMPARE(fileContents(first), reportBytes());
        // The download is not a page: the screen still shows the page it came from, and its
        // address never became a page's (no load start, no history entry).
        QCOMPARE(s.page()->url(), pageUrl);
        QCOMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Files")));
        QVERIFY2(!output.peek().contains("report.bin"), qPrintable(output.peek()));

        s.touch();
        s.click(QStringLiteral("report"));
        QTRY_COMPARE(s.message(), QStringLiteral("Downloaded report (1).bin"));
        QCOMPARE(fileContents(second), reportBytes());
        QCOMPARE(fileContents(first), reportBytes());

        // The message's action shows the folder, and never opens the file itself.
        testing::OperatingSystemHandler system;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &system, "openUrl");
        s.clickWidget(QStringLiteral("messageBarAction"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(system.opened, QList<QUrl>{QUrl::fromLocalFile(downloadFolder())});
    }

    void clickedDownloadIsSavedAtOnce()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/files.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Files")));
        QVERIFY(
            s.clickElementUntil(QStringLiteral("#report"), [&] { return s.message() == u"Downloaded report.bin"; }));
        QCOMPARE(fileContents(QDir(downloadFolder()).filePath(QStringLiteral("report.bin"))), reportBytes());
        QVERIFY(s.window.findChild<platform::QuestionBar *>() == nullptr);
    }

    // A name as long as file systems allow is saved whole: the name written while the file
    // downloads is the one shortened to make room for its endings.
    void longestNameIsSavedWhole()
    {
        const QString name = QString(251, u'x') + u".bin";
        _server->addDownload(QStringLiteral("/files/long.bin"), reportBytes(), name);
        testing::ScreenWindow s(_server->url(QStringLiteral("/files.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Files")));
        s.touch();
        s.page()->runJavaScript(QStringLiteral("const a = document.createElement('a'); a.href = '/files/long.bin';"
                                               " document.body.appendChild(a); a.click()"));
        QTRY_VERIFY_WITH_TIMEOUT(s.message().startsWith(u"Downloaded"), 10000);
        QCOMPARE(downloadFolderEntries(), QStringList{name});
        QCOMPARE(fileContents(QDir(downloadFolder()).filePath(name)), reportBytes());
    }

    // A page that starts a flood of downloads by itself: ten wait for the answer and the rest are
    // cancelled, and one that would take more than 100 MiB of the program's folder is cancelled;
    // each time one line says so.
    void heldDownloadsAreBounded()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/files.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Files")));
        testing::CapturedLog floodLog;
        s.page()->runJavaScript(
            QStringLiteral("for (let f = 0; f < 2; f++) { const frame = document.createElement('iframe');"
                           " frame.src = '/burst.html'; document.body.appendChild(frame); }"));
        platform::QuestionBar *question = nullptr;
        QTRY_VERIFY((question = s.window.findChild<platform::QuestionBar *>()) != nullptr);
        QTRY_VERIFY2(question->text().startsWith(u"127.0.0.1:") &&
                         question->text().contains(u" wants to download 10 files: "),
                     qPrintable(question->text()));
        // Fourteen were started: the engine hands over the last ones a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(floodLog.text().contains("Downloads cancelled: 127.0.0.1:"), 10'000);
        QTest::qWait(500); // a fixed pause: no second line must come meanwhile
        QCOMPARE(floodLog.text().count("Downloads cancelled: "), 1);
        QVERIFY2(question->text().contains(u" wants to download 10 files: "), qPrintable(question->text()));
        QVERIFY(QDir(heldFolder()).entryList(QDir::Files).size() <= 10);
        s.clickWidget(QStringLiteral("downloadDiscard"));
        QTRY_VERIFY(QDir(heldFolder()).entryList(QDir::Files).isEmpty());

        testing::CapturedLog log;
        s.page()->runJavaScript(QStringLiteral("const a = document.createElement('a'); a.href = '/files/huge.bin';"
                                               " document.body.appendChild(a); a.click()"));
        QTRY_VERIFY_WITH_TIMEOUT(log.text().contains("Downloads cancelled: 127.0.0.1:"), 10'000);
        QTRY_VERIFY(QDir(heldFolder()).entryList(QDir::Files).isEmpty());
        QTest::qWait(300); // a fixed pause: no question must appear meanwhile
        QVERIFY(s.window.findChild<platform::QuestionBar *>() == nullptr ||
                !s.window.findChild<platform::QuestionBar *>()->isVisible());
        QCOMPARE(log.text().count("Downloads cancelled: "), 1);
    }

    // The name chosen for a held file may have been taken by the time the user says "Save": the
    // file that is there stays, and the held one takes the next free name.
    void savingAHeldFileNeverReplacesAnother()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/files.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Files")));
        s.page()->runJavaScript(QStringLiteral("saveBlob()"));
        QTRY_VERIFY(s.window.findChild<platform::QuestionBar *>() != nullptr);
        QVERIFY(QDir().mkpath(downloadFolder()));
        QFile mine(QDir(downloadFolder()).filePath(QStringLiteral("notes.txt")));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("the user's own notes");
        mine.close();
        s.clickWidget(QStringLiteral("downloadSave"));
        QTRY_COMPARE(fileContents(QDir(downloadFolder()).filePath(QStringLiteral("notes (1).txt"))),
                     QByteArray("made in the page"));
        QCOMPARE(fileContents(mine.fileName()), QByteArray("the user's own notes"));
    }

    void downloadsThePageStartsAloneWaitForTheUser()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/files.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Files")));
        // Two in a row, with no user action: one question for both.
        s.page()->runJavaScript(QStringLiteral("saveBlob(); document.getElementById('report').click()"));
        platform::QuestionBar *question = nullptr;
        QTRY_VERIFY((question = s.window.findChild<platform::QuestionBar *>()) != nullptr);
        // In the order they arrive, which the engine does not fix.
        const QString host = u"127.0.0.1:" + QString::number(_server->url(QString()).port());
        QTRY_VERIFY(question->text() == host + u" wants to download 2 files: notes.txt, report.bin" ||
                    question->text() == host + u" wants to download 2 files: report.bin, notes.txt");
        QTest::qWait(500); // a fixed pause: nothing must be saved meanwhile
        QVERIFY(QDir(downloadFolder()).isEmpty()); // nothing saved before the answer
        QCOMPARE(s.window.findChildren<platform::QuestionBar *>().size(), 1);

        s.clickWidget(QStringLiteral("downloadSave"));
        QTRY_COMPARE(fileContents(QDir(downloadFolder()).filePath(QStringLiteral("report.bin"))), reportBytes());
        QTRY_COMPARE(fileContents(QDir(downloadFolder()).filePath(QStringLiteral("notes.txt"))),
                     QByteArray("made in the page"));

        // Discarded: nothing in the download folder, nothing left in the program's own.
        s.page()->runJavaScript(QStringLiteral("saveData()"));
        QTRY_VERIFY(s.window.findChild<platform::QuestionBar *>() != nullptr);
        s.clickWidget(QStringLiteral("downloadDiscard"));
        QTest::qWait(500); // a fixed pause: the discarded file must not be saved meanwhile
        QVERIFY(!QFile::exists(QDir(downloadFolder()).filePath(QStringLiteral("data.txt"))));
        const QString unconfirmed = heldFolder();
        QTRY_VERIFY2(QDir(unconfirmed).isEmpty(),
                     qPrintable(QDir(unconfirmed).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(u' ')));
    }

    void downloadInANewWindowLeavesNoEmptyWindow()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/files.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Files")));
        QVERIFY(s.clickElementUntil(QStringLiteral("#inNewWindow"),
                                    [&] { return s.message() == u"Downloaded report.bin"; }));
        QTRY_VERIFY([] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (qobject_cast<platform::WebWindow *>(widget) && widget->isVisible()) {
                    return false;
                }
            }
            return true;
        }());
    }

    void blobAndDataAddressesAreSaved()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/files.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Files")));
        s.touch();
        s.page()->runJavaScript(QStringLiteral("saveBlob()"));
        QTRY_COMPARE(s.message(), QStringLiteral("Downloaded notes.txt"));
        QCOMPARE(fileContents(QDir(downloadFolder()).filePath(QStringLiteral("notes.txt"))),
                 QByteArray("made in the page"));
        s.touch();
        s.page()->runJavaScript(QStringLiteral("saveData()"));
        QTRY_COMPARE(s.message(), QStringLiteral("Downloaded data.txt"));
        QCOMPARE(fileContents(QDir(downloadFolder()).filePath(QStringLiteral("data.txt"))), QByteArray("data bytes"));
    }

    void runningDownloadShowsItsProgressAndCanBeCancelled()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/files.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Files")));
        s.touch();
        s.click(QStringLiteral("stalled"));
        QProgressBar *progress = nullptr;
        QTRY_VERIFY((progress = s.window.findChild<QProgressBar *>(QStringLiteral("downloadProgress"))) != nullptr);
        QTRY_VERIFY(progress->isVisible());
        QTRY_VERIFY(progress->value() > 0); // a third of the file has arrived
        QVERIFY(progress->value() < progress->maximum());

        s.clickWidget(QStringLiteral("downloadCancel"));
        QTRY_COMPARE(s.message(), QStringLiteral("Download cancelled: stalled.bin"));
        QTRY_VERIFY(s.window.findChild<QProgressBar *>(QStringLiteral("downloadProgress")) == nullptr);
        QVERIFY(!QFile::exists(QDir(downloadFolder()).filePath(QStringLiteral("stalled.bin"))));
    }

    // The server drops the connection part-way: the user is told so, not that they cancelled it,
    // and nothing of the file stays.
    void droppedDownloadSaysTheConnectionWasLost()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/files.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Files")));
        s.touch();
        s.click(QStringLiteral("dropped"));
        QTRY_VERIFY_WITH_TIMEOUT(!s.message().isEmpty(), 15000);
        QCOMPARE(s.message(), QStringLiteral("Download failed: dropped.bin (the connection was lost)"));
        QTRY_COMPARE(downloadFolderEntries(), QStringList());
        QTest::qWait(1000); // a fixed pause: the engine must not bring the file back meanwhile
        QCOMPARE(downloadFolderEntries(), QStringList());
    }

    // A download that fills the disk: told so, and its partial file goes, so the disk is free again.
    void downloadOntoAFullDiskLeavesNothing()
    {
        QVERIFY(QDir().mkpath(downloadFolder()));
        SmallFileSystem disk(downloadFolder(), 1024 * 1024);
        if (!disk.mounted()) {
            QSKIP("no mount namespace of our own here (needs root on Linux): a full disk cannot be made");
        }
        testing::ScreenWindow s(_server->url(QStringLiteral("/files.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Files")));
        s.touch();
        s.page()->runJavaScript(QStringLiteral("const a = document.createElement('a'); a.href = '/files/big.bin';"
                                               " document.body.appendChild(a); a.click()"));
        QTRY_VERIFY_WITH_TIMEOUT(!s.message().isEmpty(), 15000);
        QCOMPARE(s.message(), QStringLiteral("Download failed: big.bin (the disk is full)"));
        QTRY_COMPARE(downloadFolderEntries(), QStringList());
        QTest::qWait(1000); // a fixed pause: the engine must not bring the file back meanwhile
        QCOMPARE(downloadFolderEntries(), QStringList());
    }

    // The program killed while it downloads leaves the partial file it was writing: the next start
    // removes it, after the first page, and nothing of the user's, however alike.
    void leftoversOfAKilledRunGoAtTheNextStart()
    {
        testing::ScreenWindow s(_server->url(QStringLiteral("/files.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Files")));
        s.touch();
        s.click(QStringLiteral("stalled"));
        QProgressBar *progress = nullptr;
        QTRY_VERIFY((progress = s.window.findChild<QProgressBar *>(QStringLiteral("downloadProgress"))) != nullptr);
        QTRY_VERIFY(progress->value() > 0);
        // What a kill now would leave behind: the engine's partial file and the program's list.
        const QStringList partial = downloadFolderEntries();
        QCOMPARE(partial.size(), 1);
        QVERIFY2(partial.first().startsWith(u"stalled.bin"), qPrintable(partial.first()));
        const QString list = platform::ActiveImplementation<platform::PlatformFolders>::get().applicationDataFolder() +
                             u"/web/running-downloads";
        const QByteArray listed = fileContents(list);
        const QByteArray written = fileContents(QDir(downloadFolder()).filePath(partial.first()));
        s.clickWidget(QStringLiteral("downloadCancel"));
        QTRY_COMPARE(downloadFolderEntries(), QStringList());

        // Put back under another name: the cancelled download's own removal may still be at work.
        const QString killed = QString(partial.first()).replace(u"stalled.bin"_s, u"killed.bin"_s);
        writeFile(list, QByteArray(listed).replace("stalled.bin", "killed.bin"));
        writeFile(QDir(downloadFolder()).filePath(killed), written);
        // The user's own files, named as the engine or this program would name them.
        const QStringList users{QString(partial.first()).replace(u"stalled.bin"_s, u"thesis.pdf"_s), u"killed.bin"_s,
                                u"movie.mkv.download"_s};
        for (const QString &name : users) {
            writeFile(QDir(downloadFolder()).filePath(name), "the user's");
        }
        QStringList expected = users;
        expected.sort();

        platform::holdWorkUntilStarted(std::chrono::minutes(1));
        QWebEngineProfile nextStart;
        platform::handleDownloads(&nextStart);
        QCOMPARE(downloadFolderEntries().size(), users.size() + 1); // nothing before the first page
        platform::releaseStartUpWork();
        QCOMPARE(downloadFolderEntries(), expected);
    }

    // Downloads held from several origins: the question names the host each file comes from (a
    // blob's origin; the page's for a `data:` address), and invisible characters in a name show.
    void heldQuestionNamesEachFilesHost()
    {
        testing::FixtureServer other;
        other.addPage(QStringLiteral("/frame.html"),
                      "<html><body><script>const a = document.createElement('a');"
                      "a.href = URL.createObjectURL(new Blob(['from the frame'], {type: 'text/plain'}));"
                      "a.download = 'report\\u202Efdp.desktop'; document.body.appendChild(a); a.click();"
                      "</script></body></html>");
        testing::ScreenWindow s(_server->url(QStringLiteral("/files.html")));
        QTRY_COMPARE(s.screen->currentTitle(), std::optional(QStringLiteral("Files")));
        s.page()->runJavaScript(u"saveData(); const frame = document.createElement('iframe'); frame.src = '" +
                                other.url(QStringLiteral("/frame.html")).toString() +
                                u"'; document.body.appendChild(frame);");
        platform::QuestionBar *question = nullptr;
        QTRY_VERIFY((question = s.window.findChild<platform::QuestionBar *>()) != nullptr);
        const QString site = u"127.0.0.1:" + QString::number(_server->url(QString()).port());
        const QString frame = u"127.0.0.1:" + QString::number(other.url(QString()).port());
        const QString fromSite = u"data.txt from " + site;
        const QString fromFrame = u"report<U+202E>fdp.desktop from " + frame;
        QTRY_VERIFY2(question->text() == u"This page wants to download 2 files: " + fromSite + u"; " + fromFrame ||
                         question->text() == u"This page wants to download 2 files: " + fromFrame + u"; " + fromSite,
                     qPrintable(question->text()));
        s.clickWidget(QStringLiteral("downloadSave"));
        // Saved under its own name; only what is shown is written out.
        QTRY_COMPARE(fileContents(QDir(downloadFolder()).filePath(u"report\u202Efdp.desktop"_s)),
                     QByteArray("from the frame"));
    }

private:
    std::unique_ptr<testing::FixtureServer> _server;
};

SITESHELL_TEST_MAIN_AFTER(DownloadsTest, enterOwnMountNamespace())
#include "downloads_test.moc"
