/*
 * Checks preferences kept in an INI file, mostly by writing through one SharedPreferences object
 * and loading another from the same path, which plays the next run of the program. storeAt puts a
 * store over a path in the test's own temporary folder, so the tests share no file. Loading and
 * writing are asynchronous, and the tests await each step before they look at its result. Other
 * tests cover missing, unwritable and unreadable files, and the shared instance, which needs a
 * store installed in ActiveImplementation first.
 */
#include "platform/plugins/active_implementation.h"
#include "platform/preferences/shared_preferences.h"
#include "support/await.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace siteshell::platform;
using siteshell::testing::await;

namespace {

// The path is captured by value because the store keeps the callback after this function has
// returned. Each call makes a new store, so a second load has to get its values from the file.
std::shared_ptr<PreferenceStorePlatform> storeAt(const QString &path)
{
    return std::make_shared<IniPreferenceStore>([path] { return path; });
}

} // namespace

class SharedPreferencesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Neither the folder nor the file exists, yet loading succeeds. The empty optional keeps "not
    // set" apart from a stored false.
    void missingFileGivesNoEntries()
    {
        QTemporaryDir dir;
        const auto preferences = await(SharedPreferences::load(storeAt(dir.filePath("none/preferences.ini"))));
        QCOMPARE(preferences->getBool("privacyPolicyAccepted"), std::nullopt);
    }

    void writtenValueIsReadBackByTheNextRun()
    {
        QTemporaryDir dir;
        // The folder "app" is not created here, so the first write has to create it.
        const QString path = dir.filePath("app/preferences.ini");
        const auto first = await(SharedPreferences::load(storeAt(path)));
        await(first->setBool("privacyPolicyAccepted", true));
        QCOMPARE(first->getBool("privacyPolicyAccepted"), std::optional(true));
        QVERIFY(QFile::exists(path)); // on disk once the write has completed

        const auto nextRun = await(SharedPreferences::load(storeAt(path)));
        QCOMPARE(nextRun->getBool("privacyPolicyAccepted"), std::optional(true));
        await(nextRun->setBool("privacyPolicyAccepted", false));
        QCOMPARE(await(SharedPreferences::load(storeAt(path)))->getBool("privacyPolicyAccepted"), std::optional(false));
    }

    // A path below a regular file cannot be created whatever the user's rights, so the write fails
    // for root too. Loading from it still works and gives no entries, and after the failed write
    // the value reads as unset, not as true.
    void failedWriteThrowsAndKeepsTheOldValue()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        const auto preferences = await(SharedPreferences::load(storeAt(dir.filePath("blocker/preferences.ini"))));
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, await(preferences->setBool("privacyPolicyAccepted", true)));
        QCOMPARE(preferences->getBool("privacyPolicyAccepted"), std::nullopt);
    }

    void writeCompletesInALaterTurn()
    {
        QTemporaryDir dir;
        const auto preferences = await(SharedPreferences::load(storeAt(dir.filePath("preferences.ini"))));
        auto write = preferences->setBool("privacyPolicyAccepted", true);
        QVERIFY(!write.isReady());
        // Lets the write finish before the temporary folder is removed at the end of the test.
        await(std::move(write));
    }

    void unreadableFileIsKeptAsideBeforeANewOneIsWritten_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: a folder stands where the file should be
        // The entry before the broken line is well formed, but the file is still set aside as a
        // whole.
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
            QVERIFY(QDir().mkpath(path));
        } else {
            // The file object is local to this branch, so its content is flushed and closed before
            // the store loads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const auto preferences = await(SharedPreferences::load(storeAt(path)));
        await(preferences->setDouble("page_zoom", 1.25));

        // Folders are listed as well, for the row in which a folder took the file's place and is
        // itself moved aside.
        const QStringList aside = QDir(dir.path()).entryList({"preferences.ini.unreadable-*"}, QDir::Files | QDir::Dirs);
        QCOMPARE(aside.size(), 1);
        if (!content.isEmpty()) {
            QFile kept(dir.filePath(aside.first()));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), content); // the old file, byte for byte
        }
        const auto nextRun = await(SharedPreferences::load(storeAt(path)));
        QCOMPARE(nextRun->getDouble("page_zoom"), std::optional(1.25));
    }

    // The second write finds the file left by the first and must accept it as readable. It must
    // also keep the earlier entry, which the last check reads back after page_zoom was added.
    void readableFileIsNeverMovedAside()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.ini");
        const auto first = await(SharedPreferences::load(storeAt(path)));
        await(first->setBool("privacyPolicyAccepted", true));
        await(first->setDouble("page_zoom", 1.5));
        QCOMPARE(QDir(dir.path()).entryList({"preferences.ini.unreadable-*"}, QDir::Files).size(), 0);
        const auto nextRun = await(SharedPreferences::load(storeAt(path)));
        QCOMPARE(nextRun->getBool("privacyPolicyAccepted"), std::optional(true));
    }

    void sharedInstanceIsOneInstanceOverTheActiveStore()
    {
        QTemporaryDir dir;
        ActiveImplementation<PreferenceStorePlatform>::install(storeAt(dir.filePath("preferences.ini")));
        const auto first = await(SharedPreferences::getInstance());
        // Compares the pointers: both calls must give the same object, not two with equal content.
        QCOMPARE(await(SharedPreferences::getInstance()), first);

        // Removes the active store. getInstance then throws, although an instance was handed out
        // before and is still held here, and no store over the deleted folder stays installed for
        // later tests.
        ActiveImplementation<PreferenceStorePlatform>::install(nullptr);
        QVERIFY_THROWS_EXCEPTION(NoActiveImplementation, await(SharedPreferences::getInstance()));
    }
};

// Runs the tests with a QCoreApplication and no GUI. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(SharedPreferencesTest)
#include "shared_preferences_test.moc"
