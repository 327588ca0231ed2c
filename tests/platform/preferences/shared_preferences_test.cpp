/*
 * Writes preferences to real files in temporary folders and reads them back, mostly by loading a
 * second SharedPreferences from the same path, which plays the program's next run. Around this it
 * checks what failures leave behind: a refused write changes neither the cache nor the file, a
 * file that cannot be understood is kept aside, and one that merely cannot be opened for a while
 * stays as it is. PassingFault makes that last case and undoes it at the end of its scope. Tests
 * of the shared instance install a store for the whole process and must take it out again.
 */
#include "platform/async/detached.h"
#include "platform/plugins/active_implementation.h"
#include "platform/preferences/shared_preferences.h"
#include "support/await.h"
#include "support/captured_output.h"
#include "support/preference_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

using namespace siteshell::platform;
using siteshell::testing::await;
using siteshell::testing::CapturedLog;
using siteshell::testing::CapturedOutput;
using siteshell::testing::preferenceStoreAt;

namespace {

// A file that cannot be opened gives a text of its own instead of an empty array, so that a failed
// comparison does not look like an empty file.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be opened)");
}

// Declared outside the Unix block because the test's data function names it on every platform.
enum class Fault { noPermission, tooManyOpenFiles };

#ifdef Q_OS_UNIX
/// Makes opening the file at `path` fail while it lives, the way a passing fault does.
///
/// noPermission: the file's mode is 000. A process with root's privileges would read it all the
/// same, so on Linux this thread also gives up the capabilities that override file permissions
/// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) from its effective set meanwhile; the store reads and
/// writes on this thread only.
/// tooManyOpenFiles: the process's file-descriptor limit (RLIMIT_NOFILE) is lowered and every
/// descriptor left is taken, so that any open fails with EMFILE, for root as for anyone.
class PassingFault {
public:
    // Saves the present state before changing it, so that lift() can put it back. Failures are not
    // reported from here: the test has to ask holds() whether the fault took effect.
    PassingFault(Fault fault, QString path) : _fault(fault), _path(std::move(path))
    {
        if (_fault == Fault::noPermission) {
            _permissions = QFile::permissions(_path);
            QFile::setPermissions(_path, QFileDevice::Permissions());
#ifdef Q_OS_LINUX
            // Other users are stopped by the file's mode alone.
            if (::geteuid() == 0) {
                // This version describes 64 capabilities in two structures of 32 bits each, which
                // is why the arrays below have two elements.
                _header.version = _LINUX_CAPABILITY_VERSION_3;
                // Zero means the calling thread.
                _header.pid = 0;
                if (::syscall(SYS_capget, &_header, _savedCapabilities) == 0) {
                    // Changes are made to a copy, as lift() needs the saved values untouched.
                    __user_cap_data_struct lowered[2] = {_savedCapabilities[0], _savedCapabilities[1]};
                    // The two capabilities have the numbers 2 and 1, so both bits lie in the first
                    // structure: the mask is binary 110. Only the effective set loses them; they
                    // stay in the permitted set, without which the thread could not take them
                    // back.
                    lowered[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
                    _capabilitiesLowered = ::syscall(SYS_capset, &_header, lowered) == 0;
                }
            }
#endif
        } else {
            ::getrlimit(RLIMIT_NOFILE, &_savedLimit);
            rlimit lowered = _savedLimit;
            // Only the soft limit is lowered, since an ordinary process could not raise the hard
            // one again. The cap of 1024 keeps the loop below short where the limit is very high,
            // and a smaller limit stays as it is.
            lowered.rlim_cur = std::min<rlim_t>(_savedLimit.rlim_cur, 1024);
            ::setrlimit(RLIMIT_NOFILE, &lowered);
            // Each dup takes the lowest free descriptor, so when it fails at last, none is left
            // below the limit.
            for (int fd = ::dup(STDERR_FILENO); fd >= 0; fd = ::dup(STDERR_FILENO)) {
                _taken.push_back(fd);
            }
        }
    }

    // A copy would close the same descriptors and restore the same state a second time.
    PassingFault(const PassingFault &) = delete;
    PassingFault &operator=(const PassingFault &) = delete;

    // A failing QVERIFY returns from the test at once; the destructor makes sure that the limit
    // and the mode are restored even then.
    ~PassingFault() { lift(); }

    /// Whether opening the file really fails now (checked with the same call the store makes).
    bool holds() const
    {
        QFile file(_path);
        return !file.open(QIODevice::ReadOnly);
    }

    void lift()
    {
        // The descriptors may be closed only once: their numbers could meanwhile belong to files
        // opened by others.
        if (_lifted) {
            return;
        }
        _lifted = true;
        if (_fault == Fault::noPermission) {
#ifdef Q_OS_LINUX
            // Only what was really lowered is restored; otherwise _savedCapabilities may hold
            // nothing but zeros.
            if (_capabilitiesLowered) {
                ::syscall(SYS_capset, &_header, _savedCapabilities);
            }
#endif
            QFile::setPermissions(_path, _permissions);
        } else {
            for (const int fd : _taken) {
                ::close(fd);
            }
            ::setrlimit(RLIMIT_NOFILE, &_savedLimit);
        }
    }

private:
    Fault _fault;
    QString _path;
    bool _lifted = false;
    QFileDevice::Permissions _permissions;
#ifdef Q_OS_LINUX
    // Filled in the constructor and used again by lift(), so version and pid must keep their
    // values in between.
    __user_cap_header_struct _header{};
    __user_cap_data_struct _savedCapabilities[2]{};
    bool _capabilitiesLowered = false;
#endif
    rlimit _savedLimit{};
    // Only the duplicates are listed here, so standard error itself stays open when they are
    // closed.
    std::vector<int> _taken;
};
#endif

} // namespace

// Qt Test passes column values as QVariant, which has to know the type. The macro must stand
// outside any namespace.
Q_DECLARE_METATYPE(Fault)

class SharedPreferencesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingFileGivesNoEntries()
    {
        // Neither the file nor its folder "none" exists. Loading succeeds all the same, and an
        // absent entry is nullopt, not false.
        QTemporaryDir dir;
        const auto preferences =
            await(SharedPreferences::load(preferenceStoreAt(dir.filePath("none/preferences.ini"))));
        QCOMPARE(preferences->getBool("privacyPolicyAccepted"), std::nullopt);
    }

    void writtenValueIsReadBackByTheNextRun()
    {
        QTemporaryDir dir;
        // The folder "app" does not exist yet, so the first write has to create it.
        const QString path = dir.filePath("app/preferences.ini");
        const auto first = await(SharedPreferences::load(preferenceStoreAt(path)));
        await(first->setBool("privacyPolicyAccepted", true));
        QCOMPARE(first->getBool("privacyPolicyAccepted"), std::optional(true));
        QVERIFY(QFile::exists(path)); // on disk once the write has completed

        const auto nextRun = await(SharedPreferences::load(preferenceStoreAt(path)));
        QCOMPARE(nextRun->getBool("privacyPolicyAccepted"), std::optional(true));
        // A stored false must come back as false and not as a missing entry.
        await(nextRun->setBool("privacyPolicyAccepted", false));
        QCOMPARE(await(SharedPreferences::load(preferenceStoreAt(path)))->getBool("privacyPolicyAccepted"),
                 std::optional(false));
    }

    // A removed entry is gone from the cache and the file alike; the other entries stay, and a
    // key the store does not hold removes nothing.
    void removedEntryIsGoneInTheNextRunAndTheOthersStay()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.ini");
        const auto preferences = await(SharedPreferences::load(preferenceStoreAt(path)));
        await(preferences->setBool("sitePermission.61.camera", true));
        await(preferences->setDouble("page_zoom", 1.5));
        // The keys come sorted, not in the order of writing: "page_zoom" was stored second.
        QCOMPARE(preferences->keys(), (QStringList{"page_zoom", "sitePermission.61.camera"}));

        auto removal = preferences->remove("sitePermission.61.camera");
        QVERIFY(!removal.isReady()); // as a write, in a later turn
        await(std::move(removal));
        QCOMPARE(preferences->getBool("sitePermission.61.camera"), std::nullopt);
        QCOMPARE(preferences->keys(), QStringList{"page_zoom"});
        // Completes without an exception, and the file read below still has its other entry.
        await(preferences->remove("neverStored"));

        const auto nextRun = await(SharedPreferences::load(preferenceStoreAt(path)));
        QCOMPARE(nextRun->keys(), QStringList{"page_zoom"});
        QCOMPARE(nextRun->getDouble("page_zoom"), std::optional(1.5));
    }

    // A removal that cannot be written keeps the entry, in the cache as on disk.
    void failedRemovalThrowsAndKeepsTheEntry()
    {
        QTemporaryDir dir;
        // The store asks this function for its path, so changing the shared string moves the store
        // to another place after it has loaded.
        auto path = std::make_shared<QString>(dir.filePath("preferences.ini"));
        // A copy, because *path points elsewhere by the time the first file is read again.
        const QString stored = *path;
        const auto preferences =
            await(SharedPreferences::load(std::make_shared<IniPreferenceStore>([path] { return *path; })));
        await(preferences->setBool("privacyPolicyAccepted", true));
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        *path = dir.filePath("blocker/preferences.ini");
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, await(preferences->remove("privacyPolicyAccepted")));
        QCOMPARE(preferences->getBool("privacyPolicyAccepted"), std::optional(true));
        // Read from the first path, where the entry was written before the move.
        QCOMPARE(await(SharedPreferences::load(preferenceStoreAt(stored)))->getBool("privacyPolicyAccepted"),
                 std::optional(true));
    }

    void failedWriteThrowsAndKeepsTheOldValue()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        // Loading does not fail here: a path that leads through a file counts as a store without
        // entries. Only the write brings the error to light.
        const auto preferences =
            await(SharedPreferences::load(preferenceStoreAt(dir.filePath("blocker/preferences.ini"))));
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, await(preferences->setBool("privacyPolicyAccepted", true)));
        QCOMPARE(preferences->getBool("privacyPolicyAccepted"), std::nullopt);
    }

    void writeCompletesInALaterTurn()
    {
        QTemporaryDir dir;
        const auto preferences = await(SharedPreferences::load(preferenceStoreAt(dir.filePath("preferences.ini"))));
        auto write = preferences->setBool("privacyPolicyAccepted", true);
        // Looked at before the event loop has had a turn. A caller can thus rely on the write not
        // completing inside the call itself.
        QVERIFY(!write.isReady());
        await(std::move(write));
    }

    void unreadableFileIsKeptAsideBeforeANewOneIsWritten_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: a folder stands where the file should be
        // The last line is neither a section nor a key with a value. That one line makes the whole
        // file unreadable, even though the entry before it is well formed.
        QTest::newRow("garbled text") << QByteArray("[General]\nprivacyPolicyAccepted=true\n<<<merge conflict\n");
        QTest::newRow("binary") << QByteArray::fromHex("000102fffe2062696e6172790a");
        QTest::newRow("a folder") << QByteArray();
    }

    void unreadableFileIsKeptAsideBeforeANewOneIsWritten()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.ini");
        if (content.isEmpty()) {
            // Makes a folder at the very path of the file, for the row with empty content.
            QVERIFY(QDir().mkpath(path));
        } else {
            // The file closes at the end of this block, so its content is on disk before the store
            // loads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const auto preferences = await(SharedPreferences::load(preferenceStoreAt(path)));
        await(preferences->setDouble("page_zoom", 1.25));

        // Searched only after a write, so the test leaves open whether loading or writing moves
        // the old file. Folders are included for the row in which a folder was in the way.
        const QStringList aside =
            QDir(dir.path()).entryList({"preferences.ini.unreadable-*"}, QDir::Files | QDir::Dirs);
        QCOMPARE(aside.size(), 1);
        if (!content.isEmpty()) {
            QFile kept(dir.filePath(aside.first()));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), content); // the old file, byte for byte
        }
        const auto nextRun = await(SharedPreferences::load(preferenceStoreAt(path)));
        QCOMPARE(nextRun->getDouble("page_zoom"), std::optional(1.25));
    }

    void fileThatCannotBeOpenedForNowIsLeftAlone_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("no permission") << Fault::noPermission;
        QTest::newRow("too many open files") << Fault::tooManyOpenFiles;
    }

    void fileThatCannotBeOpenedForNowIsLeftAlone()
    {
#ifndef Q_OS_UNIX
        QSKIP("The faults are made with POSIX calls");
#else
        QFETCH(Fault, fault);
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.ini");
        // Loaded before the fault, so this instance knows the answers while the file is out of
        // reach.
        const auto preferences = await(SharedPreferences::load(preferenceStoreAt(path)));
        await(preferences->setBool("privacyPolicyAccepted", true));
        await(preferences->setDouble("page_zoom", 1.5));
        // Content and time stamp are both kept: a rewrite with the same bytes would show only in
        // the time.
        const QByteArray stored = contentsOf(path);
        const QDateTime modified = QFileInfo(path).lastModified();

        CapturedOutput errors(stderr);
        CapturedLog log;
        // The exception is stored rather than just expected, because reportUnhandledError is given
        // it once the fault is over.
        std::exception_ptr refusal;
        std::shared_ptr<SharedPreferences> startedMeanwhile;
        std::shared_ptr<SharedPreferences> sharedMeanwhile;
        // Lets getInstance() below load its instance from the same file, during the fault.
        ActiveImplementation<PreferenceStorePlatform>::install(preferenceStoreAt(path));
        {
            // The fault lasts as long as this block. The checks that read the file come after it,
            // when the file can be opened again.
            PassingFault passing(fault, path);
#ifndef Q_OS_LINUX
            if (fault == Fault::noPermission && !passing.holds() && ::geteuid() == 0) {
                QSKIP("Root reads a file of mode 000 here, and only Linux lets this thread give that up");
            }
#endif
            // Without this check the test could pass with no fault at all.
            QVERIFY2(passing.holds(), "the file can still be opened");
            try {
                await(preferences->setBool("privacyPolicyAccepted", false));
            } catch (const PreferenceWriteError &) {
                refusal = std::current_exception();
            }
            QVERIFY2(refusal, "the write was not refused");
            // What the program knew still holds for this run.
            QCOMPARE(preferences->getBool("privacyPolicyAccepted"), std::optional(true));
            QCOMPARE(preferences->getDouble("page_zoom"), std::optional(1.5));

            // A store loaded now starts without the answers and cannot write over them either.
            startedMeanwhile = await(SharedPreferences::load(preferenceStoreAt(path)));
            QCOMPARE(startedMeanwhile->getBool("privacyPolicyAccepted"), std::nullopt);
            // This instance does not know the stored answers, so a write from it would replace
            // them with page_zoom alone; it has to be refused.
            QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, await(startedMeanwhile->setDouble("page_zoom", 3.0)));
            sharedMeanwhile = await(SharedPreferences::getInstance());
            QCOMPARE(sharedMeanwhile->getDouble("page_zoom"), std::nullopt);
        }

        // Compared after the block, since reading the file was impossible before.
        QCOMPARE(contentsOf(path), stored);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
        QCOMPARE(QDir(dir.path()).entryList({"preferences.ini.unreadable-*"}, QDir::AllEntries).size(), 0);

        // Each load during the fault logged one line; a refused write says nothing itself, as its
        // caller reports it (one line on standard error, naming the file and why).
        const QList<QByteArray> loadLines = log.text().trimmed().split('\n');
        // One line for startedMeanwhile and one for sharedMeanwhile; the refused writes add none.
        QCOMPARE(loadLines.size(), 2);
        for (const QByteArray &line : loadLines) {
            QVERIFY2(line.contains(QDir::toNativeSeparators(path).toUtf8()) && line.contains("cannot be read for now"),
                     line.constData());
        }
        // Plays the caller that did not handle the exception, so that the text for the user can be
        // checked.
        reportUnhandledError(refusal);
        const QList<QByteArray> lines = errors.text().trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.last().contains(QDir::toNativeSeparators(path).toUtf8()) &&
                     lines.last().contains("left as it is"),
                 lines.last().constData());

        // Readable again: the answers are there, and writing keeps them.
        QCOMPARE(await(SharedPreferences::getInstance()), sharedMeanwhile);
        // The same object had no value during the fault and has it now, so it has read the file
        // again in the meantime.
        QCOMPARE(sharedMeanwhile->getDouble("page_zoom"), std::optional(1.5));
        // Two instances now write to one file in turn. This one must add to the stored answers,
        // and the next write, from `preferences`, must keep the "seen" it has never been told of;
        // the last load checks for all three.
        await(startedMeanwhile->setBool("seen", true));
        QCOMPARE(startedMeanwhile->getDouble("page_zoom"), std::optional(1.5));
        await(preferences->setDouble("page_zoom", 2.0));
        const auto nextRun = await(SharedPreferences::load(preferenceStoreAt(path)));
        QCOMPARE(nextRun->getBool("privacyPolicyAccepted"), std::optional(true));
        QCOMPARE(nextRun->getBool("seen"), std::optional(true));
        QCOMPARE(nextRun->getDouble("page_zoom"), std::optional(2.0));
        // The store is active for the whole process, so it is taken out before its folder
        // disappears with the test.
        ActiveImplementation<PreferenceStorePlatform>::install(nullptr);
#endif
    }

    // Two writes of the same length within one tick of the file system's clock leave the file's
    // size and time stamp as they were; the second one's value is read all the same.
    void aRewriteWithinOneClockTickIsReadBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.ini");
        const auto preferences = await(SharedPreferences::load(preferenceStoreAt(path)));
        await(preferences->setDouble("page_zoom", 1.5));
        QCOMPARE(await(SharedPreferences::load(preferenceStoreAt(path)))->getDouble("page_zoom"), std::optional(1.5));
        // Time and size as the first write left them, to be compared after the second.
        const QDateTime written = QFileInfo(path).lastModified();
        const qint64 size = QFileInfo(path).size();

        // "2.5" is as long as "1.5", so the size of the file does not change.
        await(preferences->setDouble("page_zoom", 2.5));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Sets the time back by hand, since whether two writes really fall into one tick is a
        // matter of luck.
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
        file.close();
        // These two comparisons check the premise: by size and time the file looks unchanged, so
        // only its content can tell the values apart.
        QCOMPARE(QFileInfo(path).size(), size);
        QCOMPARE(QFileInfo(path).lastModified(), written);

        QCOMPARE(await(SharedPreferences::load(preferenceStoreAt(path)))->getDouble("page_zoom"), std::optional(2.5));
    }

    void byteOrderMarkIsReadAsText_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The UTF-8 byte order mark, which some editors put at the start of a file.
        const QByteArray mark = QByteArray::fromHex("efbbbf");
        // Taken as text, the mark would be part of the first line, and "[General]" would no longer
        // begin with its bracket.
        QTest::newRow("before a section") << mark + "[General]\nprivacyPolicyAccepted=true\npage_zoom=1.25\n";
        // With no section line first, the mark would become part of the key, and
        // privacyPolicyAccepted would not be found under its name.
        QTest::newRow("before a key") << mark + "privacyPolicyAccepted=true\npage_zoom=1.25\n";
        // The mark stands alone on its line here, so a line that looks empty is not.
        QTest::newRow("before an empty line, CRLF")
            << mark + "\r\n[General]\r\nprivacyPolicyAccepted=true\r\npage_zoom=1.25\r\n";
    }

    void byteOrderMarkIsReadAsText()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        const auto preferences = await(SharedPreferences::load(preferenceStoreAt(path)));
        QCOMPARE(preferences->getBool("privacyPolicyAccepted"), std::optional(true));
        QCOMPARE(preferences->getDouble("page_zoom"), std::optional(1.25));
        // Writing is the moment when an unreadable file would have to make way, so the search for
        // one kept aside comes after it.
        await(preferences->setBool("seen", true));
        QCOMPARE(QDir(dir.path()).entryList({"preferences.ini.unreadable-*"}, QDir::AllEntries).size(), 0);
        const auto nextRun = await(SharedPreferences::load(preferenceStoreAt(path)));
        QCOMPARE(nextRun->getBool("privacyPolicyAccepted"), std::optional(true));
        QCOMPARE(nextRun->getDouble("page_zoom"), std::optional(1.25));
        QCOMPARE(nextRun->getBool("seen"), std::optional(true));
    }

    void readableFileIsNeverMovedAside()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.ini");
        const auto first = await(SharedPreferences::load(preferenceStoreAt(path)));
        await(first->setBool("privacyPolicyAccepted", true));
        await(first->setDouble("page_zoom", 1.5));
        // Two writes have gone over an existing store by now, and neither may have left a copy
        // behind.
        QCOMPARE(QDir(dir.path()).entryList({"preferences.ini.unreadable-*"}, QDir::Files).size(), 0);
        const auto nextRun = await(SharedPreferences::load(preferenceStoreAt(path)));
        QCOMPARE(nextRun->getBool("privacyPolicyAccepted"), std::optional(true));
    }

    void sharedInstanceIsOneInstanceOverTheActiveStore()
    {
        QTemporaryDir dir;
        ActiveImplementation<PreferenceStorePlatform>::install(preferenceStoreAt(dir.filePath("preferences.ini")));
        const auto first = await(SharedPreferences::getInstance());
        // Compares the pointers: the second call gives the same object, not an equal one.
        QCOMPARE(await(SharedPreferences::getInstance()), first);

        // With the store taken out, the earlier instance is not handed out any more; the call
        // fails instead.
        ActiveImplementation<PreferenceStorePlatform>::install(nullptr);
        QVERIFY_THROWS_EXCEPTION(NoActiveImplementation, await(SharedPreferences::getInstance()));
    }
};

// Preferences need an event loop but no window, so the test runs without a display.
QTEST_GUILESS_MAIN(SharedPreferencesTest)
#include "shared_preferences_test.moc"
