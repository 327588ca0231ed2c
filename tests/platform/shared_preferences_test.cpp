#include "platform/plugins/active_implementation.h"
#include "platform/preferences/shared_preferences.h"
#include "support/await.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace siteshell::platform;
using siteshell::testing::await;

namespace {

std::shared_ptr<PreferenceStorePlatform> storeAt(const QString &path)
{
    return std::make_shared<IniPreferenceStore>([path] { return path; });
}

} // namespace

class SharedPreferencesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingFileGivesNoEntries()
    {
        QTemporaryDir dir;
        const auto preferences = await(SharedPreferences::load(storeAt(dir.filePath("none/preferences.ini"))));
        QCOMPARE(preferences->getBool("privacyPolicyAccepted"), std::nullopt);
    }

    void writtenValueIsReadBackByTheNextRun()
    {
        QTemporaryDir dir;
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
        await(std::move(write));
    }

    void sharedInstanceIsOneInstanceOverTheActiveStore()
    {
        QTemporaryDir dir;
        ActiveImplementation<PreferenceStorePlatform>::install(storeAt(dir.filePath("preferences.ini")));
        const auto first = await(SharedPreferences::getInstance());
        QCOMPARE(await(SharedPreferences::getInstance()), first);

        ActiveImplementation<PreferenceStorePlatform>::install(nullptr);
        QVERIFY_THROWS_EXCEPTION(NoActiveImplementation, await(SharedPreferences::getInstance()));
    }
};

QTEST_GUILESS_MAIN(SharedPreferencesTest)
#include "shared_preferences_test.moc"
