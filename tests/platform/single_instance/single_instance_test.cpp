// One running instance per user: real processes hand over to the running one through a channel
// in a folder only the user can enter; a socket left by a killed instance does not keep a new one
// from starting, and a later start never takes the channel of an instance that is still alive.

#include "platform/single_instance/private_folder.h"
#include "platform/single_instance/single_instance.h"
#include "support/test_platform.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

using namespace siteshell;
using platform::FolderFacts;
using platform::FolderVerdict;

Q_DECLARE_METATYPE(FolderVerdict)

namespace {

QString uniqueName()
{
    return u"t-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

/// Starts the probe for the application `name` (and hands over `address`) and waits for its first line.
QByteArray startProbe(QProcess &probe, const QString &name, const QString &address = {})
{
    probe.start(QStringLiteral(SITESHELL_SINGLE_INSTANCE_PROBE),
                address.isEmpty() ? QStringList{name} : QStringList{name, address});
    if (!probe.waitForStarted() || !probe.waitForReadyRead(20'000)) {
        return {};
    }
    return probe.readLine().trimmed();
}

void stop(QProcess &probe)
{
    probe.kill();
    probe.waitForFinished();
}

platform::InstanceChannel channelOf(const QString &name)
{
    const std::optional<platform::InstanceChannel> channel = platform::instanceChannel(name);
    return channel.value_or(platform::InstanceChannel{});
}

#ifdef Q_OS_UNIX
/// The identity of the file at `path` (device and inode): a file put in its place is another one.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const QString &path)
{
    struct stat status{};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return std::nullopt;
    }
    return std::pair(status.st_dev, status.st_ino);
}

bool isSocket(const QString &path)
{
    struct stat status{};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}
#endif

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test has a session folder of its own, private as the system makes it.
    void init()
    {
        _runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(_runtime->isValid());
        QVERIFY(QFile::setPermissions(_runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(_runtime->path()));
    }

    void namesArePerUserAndApplication()
    {
        const QString a = platform::SingleInstance::serverName(QStringLiteral("My Site"));
        QCOMPARE(a, platform::SingleInstance::serverName(QStringLiteral("My Site")));
        QVERIFY(a.startsWith(u"My_Site-"));
        QVERIFY(a != platform::SingleInstance::serverName(QStringLiteral("Other Site")));
    }

    void privateFolderVerdicts_data()
    {
        QTest::addColumn<FolderFacts>("facts");
        QTest::addColumn<FolderVerdict>("verdict");
        constexpr unsigned me = 1000;
        QTest::newRow("missing") << FolderFacts{} << FolderVerdict::create;
        QTest::newRow("own, 0700") << FolderFacts{true, true, me, 0700} << FolderVerdict::use;
        QTest::newRow("own, 0500") << FolderFacts{true, true, me, 0500} << FolderVerdict::use;
        QTest::newRow("own, group may enter") << FolderFacts{true, true, me, 0710} << FolderVerdict::openToOthers;
        QTest::newRow("own, group may read") << FolderFacts{true, true, me, 0740} << FolderVerdict::openToOthers;
        QTest::newRow("own, anyone may enter") << FolderFacts{true, true, me, 0701} << FolderVerdict::openToOthers;
        QTest::newRow("own, open to all") << FolderFacts{true, true, me, 0777} << FolderVerdict::openToOthers;
        QTest::newRow("another user's, 0700") << FolderFacts{true, true, me + 1, 0700} << FolderVerdict::foreignOwner;
        QTest::newRow("root's, 0700") << FolderFacts{true, true, 0, 0700} << FolderVerdict::foreignOwner;
        QTest::newRow("a file or a link") << FolderFacts{true, false, me, 0700} << FolderVerdict::notAFolder;
    }

    void privateFolderVerdicts()
    {
        QFETCH(FolderFacts, facts);
        QFETCH(FolderVerdict, verdict);
        QCOMPARE(platform::judgePrivateFolder(facts, 1000), verdict);
    }

#ifdef Q_OS_UNIX
    // The channel is in the session's folder when that is private, else in a private folder of
    // ours in the cache folder; never in a folder that others can enter, such as /tmp.
    void channelLivesInAPrivateFolder_data()
    {
        QTest::addColumn<QString>("runtimeMode");
        QTest::addColumn<bool>("inRuntimeFolder");
        QTest::newRow("private session folder") << QStringLiteral("0700") << true;
        QTest::newRow("session folder open to others") << QStringLiteral("0755") << false;
        QTest::newRow("no session folder") << QString() << false;
    }

    void channelLivesInAPrivateFolder()
    {
        QFETCH(QString, runtimeMode);
        QFETCH(bool, inRuntimeFolder);
        if (runtimeMode.isEmpty()) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            QCOMPARE(::chmod(QFile::encodeName(_runtime->path()).constData(), runtimeMode.toUInt(nullptr, 8)), 0);
        }
        const QString name = uniqueName();
        QProcess first;
        QCOMPARE(startProbe(first, name), QByteArray("running"));

        const platform::InstanceChannel channel = channelOf(name);
        const QString folder = QFileInfo(channel.serverName).absolutePath();
        QCOMPARE(folder == _runtime->path(), inRuntimeFolder);
        QVERIFY(folder != QDir::tempPath());
        QVERIFY(isSocket(channel.serverName));
        QCOMPARE(QFileInfo(channel.lockFile).absolutePath(), folder);
        QVERIFY(QFileInfo::exists(channel.lockFile));
        const FolderFacts facts = platform::folderFacts(folder);
        QVERIFY(facts.isFolder);
        QCOMPARE(facts.owner, unsigned(::geteuid()));
        QCOMPARE(facts.mode & 0777, 0700u);

        QProcess second;
        QCOMPARE(startProbe(second, name), QByteArray("handed over"));
        QVERIFY(second.waitForFinished(10'000));
        stop(first);
    }

    // A folder of ours that someone opened to others (or that is not ours) is not used: the
    // program runs on its own and says why, once.
    void folderOpenToOthersIsRefused()
    {
        qunsetenv("XDG_RUNTIME_DIR");
        const QString name = uniqueName();
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u'/' +
                               platform::SingleInstance::serverName(name);
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0750), 0);

        QProcess probe;
        QCOMPARE(startProbe(probe, name), QByteArray("no channel"));
        QVERIFY(probe.waitForFinished(10'000));
        const QList<QByteArray> lines = probe.readAllStandardError().trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QFile::encodeName(folder)) && lines.first().contains("open to other users"),
                 lines.first().constData());
        QCOMPARE(platform::folderFacts(folder).mode & 0777, 0750u); // left as it was, nothing put in it
        QVERIFY(QDir(folder).isEmpty());
    }
#endif

    void secondStartHandsOverAndExits()
    {
        const QString name = uniqueName();
        QProcess first;
        QCOMPARE(startProbe(first, name), QByteArray("running"));

        QProcess second;
        QCOMPARE(startProbe(second, name), QByteArray("handed over"));
        QVERIFY(second.waitForFinished(10'000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(first.waitForReadyRead(10'000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("activated"));
        stop(first);
    }

    void secondStartHandsOverItsAddress()
    {
        const QString name = uniqueName();
        QProcess first;
        QCOMPARE(startProbe(first, name), QByteArray("running"));
        QProcess second;
        QCOMPARE(startProbe(second, name, QStringLiteral("https://shop.test/orders/17?x=1")),
                 QByteArray("handed over"));
        QVERIFY(second.waitForFinished(10'000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(first.waitForReadyRead(10'000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("opened https://shop.test/orders/17?x=1"));
        stop(first);
    }

    // Whatever arrives on the channel, the running instance stays unharmed and still answers.
    void garbageOnTheChannelIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("empty line") << QByteArray("\n");
        QTest::newRow("unknown word") << QByteArray("shutdown\n");
        QTest::newRow("not a web address") << QByteArray("open file:///etc/passwd\n");
        QTest::newRow("not an address") << QByteArray("open \x01\x02 garbage\n");
        QTest::newRow("binary") << QByteArray::fromHex("00ff00ff0a");
        QTest::newRow("no end") << QByteArray("activate");
        QTest::newRow("oversized") << QByteArray("open https://shop.test/") + QByteArray(20'000, 'a') + '\n';
    }

    void garbageOnTheChannelIsIgnored()
    {
        QFETCH(QByteArray, message);
        const QString name = uniqueName();
        QProcess first;
        QCOMPARE(startProbe(first, name), QByteArray("running"));
        {
            QLocalSocket socket;
            socket.connectToServer(channelOf(name).serverName);
            QVERIFY(socket.waitForConnected(5'000));
            socket.write(message);
            socket.waitForBytesWritten(5'000);
            socket.waitForDisconnected(1'000);
        }
        QProcess second;
        QCOMPARE(startProbe(second, name), QByteArray("handed over"));
        QVERIFY(second.waitForFinished(10'000));
        QVERIFY(first.waitForReadyRead(10'000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("activated")); // the garbage caused nothing
        stop(first);
    }

    // Nobody holds the lock: the socket there is a leftover, replaced by the new instance, which
    // later starts then reach.
    void staleSocketIsReplaced_data()
    {
        QTest::addColumn<bool>("lockLeftToo");
        QTest::newRow("killed instance: socket and lock left") << true;
        QTest::newRow("socket alone") << false;
    }

    void staleSocketIsReplaced()
    {
        QFETCH(bool, lockLeftToo);
        const QString name = uniqueName();
        const platform::InstanceChannel channel = channelOf(name);
        QProcess crashed;
        QCOMPARE(startProbe(crashed, name), QByteArray("running"));
        crashed.kill(); // no chance to remove its socket and lock
        QVERIFY(crashed.waitForFinished());
        QVERIFY(QFileInfo::exists(channel.serverName));
        QVERIFY(QFileInfo::exists(channel.lockFile));
        if (!lockLeftToo) {
            QVERIFY(QFile::remove(channel.lockFile));
        }

        QProcess next;
        QCOMPARE(startProbe(next, name), QByteArray("running"));
        QProcess later;
        QCOMPARE(startProbe(later, name), QByteArray("handed over"));
        QVERIFY(later.waitForFinished(10'000));
        QVERIFY(next.waitForReadyRead(10'000));
        QCOMPARE(next.readLine().trimmed(), QByteArray("activated"));
        stop(next);
    }

#ifdef Q_OS_UNIX
    // A running instance that does not answer for a while (frozen here) keeps its channel: a
    // later start waits for it and hands over once it answers, instead of taking its place.
    void liveInstanceThatDoesNotAnswerKeepsItsSocket()
    {
        const QString name = uniqueName();
        const platform::InstanceChannel channel = channelOf(name);
        QProcess first;
        QCOMPARE(startProbe(first, name), QByteArray("running"));
        const auto socketBefore = fileIdentity(channel.serverName);
        QVERIFY(socketBefore);
        QCOMPARE(::kill(pid_t(first.processId()), SIGSTOP), 0);
        const auto resume = qScopeGuard([&first] { ::kill(pid_t(first.processId()), SIGCONT); });

        QProcess second;
        second.setReadChannel(QProcess::StandardError);
        second.start(QStringLiteral(SITESHELL_SINGLE_INSTANCE_PROBE), {name});
        QVERIFY(second.waitForReadyRead(20'000)); // it waits for the running instance
        QVERIFY2(second.readAllStandardError().contains("waiting"), "the later start did not wait");
        QVERIFY(fileIdentity(channel.serverName) == socketBefore);
        QCOMPARE(::kill(pid_t(first.processId()), SIGCONT), 0);

        QVERIFY(second.waitForFinished(20'000));
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("handed over"));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(fileIdentity(channel.serverName) == socketBefore);
        QVERIFY(first.waitForReadyRead(10'000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("activated"));
        stop(first);
    }

    // Asked to end by the system, the instance ends with status 0 and takes its channel with it.
    void quitSignalEndsCleanly_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void quitSignalEndsCleanly()
    {
        QFETCH(int, signal);
        const QString name = uniqueName();
        const platform::InstanceChannel channel = channelOf(name);
        QProcess first;
        QCOMPARE(startProbe(first, name), QByteArray("running"));
        QVERIFY(QFileInfo::exists(channel.serverName));
        QCOMPARE(::kill(pid_t(first.processId()), signal), 0);
        QVERIFY(first.waitForFinished(10'000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(channel.serverName));
        QVERIFY(!QFileInfo::exists(channel.lockFile));
    }
#endif

private:
    std::unique_ptr<QTemporaryDir> _runtime;
};

SITESHELL_TEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
