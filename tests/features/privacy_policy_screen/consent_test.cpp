/*
 * Tests how the answer to the privacy policy is read at start-up, stored on acceptance and kept
 * through failures. A Run loads the preferences from a file, builds the cubit on them and waits
 * until the check has left its initial state, so two Runs over one path act as two starts of the
 * program. GatedStore takes the file's place where a write must be held back or fail. For the kill
 * test the program starts itself again with --write-loop, which main handles before it sets up any
 * test.
 */
#include "app/locator_config.h"
#include "features/config/data/config_repository.h"
#include "features/privacy_policy_screen/domain/cubit/privacy_policy_cubit_cubit.h"
#include "platform/plugins/active_implementation.h"
#include "support/await.h"
#include "support/preference_store.h"
#include "support/test_platform.h"

#include <QCoro/QCoroSignal>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace siteshell;
using platform::SharedPreferences;

namespace {

/// One run of the program's consent check over the settings file at `path`.
struct Run {
    Run(const QString &path, const QByteArray &document)
        : preferences(testing::await(SharedPreferences::load(testing::preferenceStoreAt(path)))),
          cubit(std::make_shared<PrivacyPolicyRepository>(preferences), std::make_shared<ConfigRepository>(document))
    {
        // The check finishes in a later turn. On a timeout the macro records a failure and leaves
        // just this constructor, so the test goes on and outcome() gives "initial".
        QTRY_VERIFY(!std::holds_alternative<PrivacyPolicyCubitInitial>(cubit.state()));
    }

    // Turns the state into one string for the tables. The policy address is part of it, so a test
    // also sees that the state carries the configured address.
    QString outcome() const
    {
        if (const auto *asking = std::get_if<PrivacyPolicyCubitNotAccepted>(&cubit.state())) {
            return u"not accepted: " + asking->privacyPolicyUrl;
        }
        return std::holds_alternative<PrivacyPolicyCubitAccepted>(cubit.state()) ? QStringLiteral("accepted")
                                                                                 : QStringLiteral("initial");
    }

    // Must stay declared before cubit: members are initialised in this order, and the cubit's
    // repository is built from it.
    std::shared_ptr<SharedPreferences> preferences;
    PrivacyPolicyCubitCubit cubit;
};

// The address goes into the JSON without escaping, so it must hold no quote or backslash.
QByteArray withPolicy(const QString &address)
{
    return "{\"privacy_policy_url\": \"" + address.toUtf8() + "\"}";
}

/// A preference store whose writes wait until released, or fail.
class GatedStore final : public QObject, public platform::PreferenceStorePlatform {
    Q_OBJECT
public:
    bool fail = false;
    bool held = true;
    // Counts completed writes; one that fails throws before it gets here.
    int written = 0;

    QCoro::Task<QVariantMap> loadAll() override { co_return QVariantMap(); }
    // Key and value are ignored: the tests with this store look at when a write ends and how, not
    // at what it stores.
    QCoro::Task<> write(QString, QVariant) override
    {
        // The flag is tested before waiting, so a write that starts after release() goes straight
        // through and does not wait for a signal that has already been sent.
        while (held) {
            co_await qCoro(this, &GatedStore::released);
        }
        // Checked after the wait, so a failure also arrives late, as one from a slow disk would.
        if (fail) {
            throw platform::PreferenceWriteError("disk full");
        }
        ++written;
    }
    void release()
    {
        // Cleared before the signal: a writer that resumes during the emit tests the flag again
        // and would go back to waiting if it were still set.
        held = false;
        Q_EMIT released();
    }

Q_SIGNALS:
    void released();
};

} // namespace

class ConsentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startUpCheck_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("stored"); // "", "true" or "false"
        QTest::addColumn<QString>("outcome");
        QTest::newRow("no policy") << QByteArray("{}") << ""
                                   << "accepted";
        // An empty address counts as no policy at all, just like a missing entry.
        QTest::newRow("empty policy address") << withPolicy("") << ""
                                              << "accepted";
        QTest::newRow("policy, nothing stored") << withPolicy("http://127.0.0.1/privacy") << ""
                                                << "not accepted: http://127.0.0.1/privacy";
        QTest::newRow("policy, stored true") << withPolicy("http://127.0.0.1/privacy") << "true"
                                             << "accepted";
        QTest::newRow("policy, stored false") << withPolicy("http://127.0.0.1/privacy") << "false"
                                              << "not accepted: http://127.0.0.1/privacy";
    }

    void startUpCheck()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, stored);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        // With nothing to store the file is not created, so the check meets a missing file.
        // Otherwise the settings object ends with this block, which writes the value out before
        // Run loads it.
        if (!stored.isEmpty()) {
            QSettings settings(path, QSettings::IniFormat);
            settings.setValue(QStringLiteral("privacyPolicyAccepted"), stored == u"true");
        }
        Run run(path, document);
        QCOMPARE(run.outcome(), outcome);
    }

    void withoutAPolicyTheEntryIsNeitherReadNorWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        Run run(path, "{}");
        QCOMPARE(run.outcome(), QStringLiteral("accepted"));
        // Neither loading the preferences nor the check may create the file when there is no
        // policy.
        QVERIFY(!QFile::exists(path));
    }

    void acceptanceIsStoredAndTheNextRunStartsAccepted()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        {
            // The inner block destroys the first run before the second loads the file, as the end
            // of a program would.
            Run first(path, withPolicy(QStringLiteral("http://127.0.0.1/privacy")));
            // Attached after Run has waited for the first outcome, so the count below covers the
            // acceptance alone.
            QSignalSpy states(&first.cubit, &platform::StateHolderBase::stateChanged);
            testing::await(first.cubit.acceptPrivacyPolicy());
            QCOMPARE(states.count(), 1);
            QCOMPARE(first.outcome(), QStringLiteral("accepted"));
        }
        // A later run, even with another policy address.
        Run second(path, withPolicy(QStringLiteral("http://127.0.0.1/new-privacy")));
        QCOMPARE(second.outcome(), QStringLiteral("accepted"));
    }

    void theNextRunThroughTheRegistryStartsAccepted()
    {
        QTemporaryDir dir;
        // Has to come before init(), so that the preferences loaded there come from the temporary
        // file.
        platform::ActiveImplementation<platform::PreferenceStorePlatform>::install(
            testing::preferenceStoreAt(dir.filePath(QStringLiteral("preferences.ini"))));
        {
            QSettings settings(dir.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
            settings.setValue(QStringLiteral("privacyPolicyAccepted"), true);
        }
        platform::ServiceRegistry registry(QStringLiteral("windows"));
        // This call means the free function. A test slot named init added to this class would hide
        // it.
        testing::await(init(&registry));
        const auto cubit = registry.get<PrivacyPolicyCubitCubit>();
        // The registry hands out one shared cubit, but a new repository at each request. The new
        // repositories still see the same stored answer, as the check after them shows.
        QCOMPARE(registry.get<PrivacyPolicyCubitCubit>(), cubit);
        QVERIFY(registry.get<PrivacyPolicyRepository>() != registry.get<PrivacyPolicyRepository>());
        QVERIFY(registry.get<PrivacyPolicyRepository>()->isPrivacyPolicyAccepted());
        QTRY_VERIFY(std::holds_alternative<PrivacyPolicyCubitAccepted>(cubit->state())); // built-in: no policy
    }

    void acceptanceEmitsOnlyAfterTheWriteAndNotAtAllWhenItFails()
    {
        for (const bool fail : {false, true}) {
            auto store = std::make_shared<GatedStore>();
            store->fail = fail;
            auto preferences = testing::await(SharedPreferences::load(store));
            PrivacyPolicyCubitCubit cubit(
                std::make_shared<PrivacyPolicyRepository>(preferences),
                std::make_shared<ConfigRepository>(withPolicy(QStringLiteral("http://127.0.0.1/p"))));
            // The cubit must have reached its first outcome before the spy is attached, or that
            // change would be counted as well.
            QTRY_VERIFY(std::holds_alternative<PrivacyPolicyCubitNotAccepted>(cubit.state()));
            QSignalSpy states(&cubit, &platform::StateHolderBase::stateChanged);
            // Kept and not awaited yet: the store holds the write until release(), so awaiting
            // here would not end.
            auto accepting = cubit.acceptPrivacyPolicy();
            QTest::qWait(20); // a fixed pause: no state must arrive while the write is held
            QCOMPARE(states.count(), 0); // the write is still pending
            store->release();
            if (fail) {
                // The store's exception travels through the acceptance task to whoever awaits it,
                // and the cubit stays in its earlier state.
                QVERIFY_THROWS_EXCEPTION(platform::PreferenceWriteError, testing::await(std::move(accepting)));
                QCOMPARE(states.count(), 0);
                QVERIFY(std::holds_alternative<PrivacyPolicyCubitNotAccepted>(cubit.state()));
            } else {
                testing::await(std::move(accepting));
                QCOMPARE(states.count(), 1);
                QCOMPARE(store->written, 1);
            }
        }
    }

    void corruptSettingsCountAsNotAcceptedAndAreRepairedByTheNextAcceptance()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Its length from the array itself: the text holds a NUL byte.
        static const char garbage[] = "\x00\xff[privacyPolicyAccepted\n=\x01\x02 garbage \"";
        // Subtracting 1 leaves out the terminator of the literal. Without an explicit length the
        // text would end at its first byte, which is NUL, and the file would be empty.
        file.write(QByteArray(garbage, sizeof garbage - 1));
        file.close();
        {
            Run run(path, withPolicy(QStringLiteral("http://127.0.0.1/p")));
            QCOMPARE(run.outcome(), QStringLiteral("not accepted: http://127.0.0.1/p"));
            testing::await(run.cubit.acceptPrivacyPolicy());
        }
        const QSettings repaired(path, QSettings::IniFormat);
        // A clean status shows that the garbage was replaced, not that the entry was added beside
        // it.
        QCOMPARE(repaired.status(), QSettings::NoError);
        QCOMPARE(repaired.value(QStringLiteral("privacyPolicyAccepted")).toString(), QStringLiteral("true"));
    }

    void unreadableSettingsCountAsNotAccepted()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        // A folder cannot be opened as a file by any user, whereas removing the read permission
        // would not stop a superuser.
        QVERIFY(QDir().mkpath(path)); // a folder where the file should be
        Run run(path, withPolicy(QStringLiteral("http://127.0.0.1/p")));
        QCOMPARE(run.outcome(), QStringLiteral("not accepted: http://127.0.0.1/p"));
    }

    void killedDuringAWriteLeavesTheOldOrTheNewAnswer()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        // All rounds share one path, so each later writer starts from the file that the previous
        // kill left behind.
        for (int round = 0; round < 12; ++round) {
            QProcess writer;
            writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-loop"), path});
            // Without a first completed write the file might not exist yet, and the value read
            // below would be empty.
            QTRY_VERIFY_WITH_TIMEOUT(writer.bytesAvailable() > 0, 30000); // it has written at least once
            // The pauses run from 5 ms in round 0 to 5 + 11 * 7 = 82 ms in round 11.
            QTest::qWait(5 + round * 7); // a fixed pause: each round kills the writer at another moment of its loop
            ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
            // The writer must be gone before the file is read, or it could still be changing it.
            writer.waitForFinished();
            const QSettings settings(path, QSettings::IniFormat);
            QCOMPARE(settings.status(), QSettings::NoError);
            const QString value = settings.value(QStringLiteral("privacyPolicyAccepted")).toString();
            // Either answer is right, since the writer alternates between them; an empty or cut
            // off value is not.
            QVERIFY2(value == u"true" || value == u"false", qPrintable(value));
        }
#else
        QSKIP("killing a process mid-write is exercised on Unix");
#endif
    }
};

/// The writer of the kill test: writes the answer again and again until it is killed.
static int writeLoop(const QString &path)
{
    auto preferences = testing::await(SharedPreferences::load(testing::preferenceStoreAt(path)));
    bool announced = false;
    for (int i = 0;; ++i) {
        // Even turns store true and odd ones false, so the content keeps changing and a kill can
        // fall between two different answers.
        testing::await(preferences->setBool(QStringLiteral("privacyPolicyAccepted"), i % 2 == 0));
        // Says so once, after the first write has completed. The flush is needed because output to
        // a pipe is buffered and the parent would otherwise wait in vain.
        if (!announced) {
            announced = true;
            std::puts("written");
            std::fflush(stdout);
        }
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Tested after the application object exists, because the writer awaits tasks too, and before
    // QtTest sees an argument that it does not know.
    if (argc == 3 && QByteArray(argv[1]) == "--write-loop") {
        return writeLoop(QString::fromLocal8Bit(argv[2]));
    }
    ConsentTest test;
    return QTest::qExec(&test, testing::testArguments(argc, argv));
}

#include "consent_test.moc"
