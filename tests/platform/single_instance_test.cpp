// One running instance per user: real processes hand over to the running one, and a server file
// left by a killed instance does not keep a new one from starting.

#include "platform/single_instance/single_instance.h"
#include "support/test_platform.h"

#include <QLocalSocket>
#include <QProcess>
#include <QUuid>

using namespace siteshell;

namespace {

// Takes 12 of the 32 hex digits of a fresh UUID, so each test has a channel of its own and no
// probe can reach the instance of another test.
QString uniqueName()
{
    return u"siteshell-test-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

/// Starts the probe and waits for its first line.
QByteArray startProbe(QProcess &probe, const QString &name)
{
    probe.start(QStringLiteral(SITESHELL_SINGLE_INSTANCE_PROBE), {name});
    // A probe that can't start, or prints nothing within 10 seconds, yields an empty array, which
    // fails the caller's comparison with the expected word.
    if (!probe.waitForStarted() || !probe.waitForReadyRead(10'000)) {
        return {};
    }
    // Takes one line only; what the probe prints later is left for the caller to read from the
    // same process.
    return probe.readLine().trimmed();
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namesArePerUserAndApplication()
    {
        const QString a = platform::SingleInstance::serverName(QStringLiteral("My Site"));
        QCOMPARE(a, platform::SingleInstance::serverName(QStringLiteral("My Site")));
        // The space becomes an underscore, and more text follows the dash.
        QVERIFY(a.startsWith(u"My_Site-"));
        QVERIFY(a != platform::SingleInstance::serverName(QStringLiteral("Other Site")));
    }

    void secondStartHandsOverAndExits()
    {
        const QString name = uniqueName();
        QProcess first;
        QCOMPARE(startProbe(first, name), QByteArray("running"));

        QProcess second;
        QCOMPARE(startProbe(second, name), QByteArray("handed over"));
        QVERIFY(second.waitForFinished(10'000));
        QCOMPARE(second.exitCode(), 0);
        // The "running" line was already consumed by startProbe, so the next output can only be
        // the reaction to the second start.
        QVERIFY(first.waitForReadyRead(10'000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("activated"));

        // The first instance keeps running after a handover, so each test ends it and waits before
        // its QProcess is destroyed.
        first.kill();
        first.waitForFinished();
    }

    void secondStartHandsOverItsAddress()
    {
        const QString name = uniqueName();
        QProcess first;
        QCOMPARE(startProbe(first, name), QByteArray("running"));
        QProcess second;
        // Started directly because startProbe passes nothing but the name; the address goes as a
        // second argument.
        second.start(QStringLiteral(SITESHELL_SINGLE_INSTANCE_PROBE), {name, QStringLiteral("https://shop.test/orders/17?x=1")});
        QVERIFY(second.waitForFinished(10'000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(first.waitForReadyRead(10'000));
        // The address must arrive whole, with its path and query.
        QCOMPARE(first.readLine().trimmed(), QByteArray("opened https://shop.test/orders/17?x=1"));
        first.kill();
        first.waitForFinished();
    }

    // Whatever arrives on the channel, the running instance stays unharmed and still answers.
    void garbageOnTheChannelIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("empty line") << QByteArray("\n");
        QTest::newRow("unknown word") << QByteArray("shutdown\n");
        QTest::newRow("not a web address") << QByteArray("open file:///etc/passwd\n");
        QTest::newRow("not an address") << QByteArray("open \x01\x02 garbage\n");
        // The last byte, 0a, is a line feed, so this is a complete line of non-text bytes.
        QTest::newRow("binary") << QByteArray::fromHex("00ff00ff0a");
        QTest::newRow("no end") << QByteArray("activate");
        // 23 + 20,000 + 1 = 20,024 bytes. It has a web address and a line end, so its length is
        // what sets it apart.
        QTest::newRow("oversized") << QByteArray("open https://shop.test/") + QByteArray(20'000, 'a') + '\n';
    }

    void garbageOnTheChannelIsIgnored()
    {
        QFETCH(QByteArray, message);
        const QString name = uniqueName();
        QProcess first;
        QCOMPARE(startProbe(first, name), QByteArray("running"));
        {
            // The inner block destroys the socket, and with it the connection, before the second
            // probe starts.
            QLocalSocket socket;
            socket.connectToServer(name);
            QVERIFY(socket.waitForConnected(5'000));
            socket.write(message);
            socket.waitForBytesWritten(5'000);
            // The result is ignored: the server may drop the connection or keep it, and either way
            // it gets up to a second to deal with the message.
            socket.waitForDisconnected(1'000);
        }
        QProcess second;
        // Only a live, listening first instance leads to "handed over"; had it died, this probe
        // would print "running" itself.
        QCOMPARE(startProbe(second, name), QByteArray("handed over"));
        QVERIFY(first.waitForReadyRead(10'000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("activated")); // the garbage caused nothing
        first.kill();
        first.waitForFinished();
    }

    void serverLeftByAKilledInstanceDoesNotBlockANewOne()
    {
        const QString name = uniqueName();
        QProcess crashed;
        QCOMPARE(startProbe(crashed, name), QByteArray("running"));
        crashed.kill(); // no chance to remove its server file
        // The process must be gone before the next start, or the new probe could still hand over
        // to it.
        QVERIFY(crashed.waitForFinished());

        QProcess next;
        QCOMPARE(startProbe(next, name), QByteArray("running"));
        QProcess later;
        // Shows that the replacement does more than start: it also listens under the old name.
        QCOMPARE(startProbe(later, name), QByteArray("handed over"));
        QVERIFY(later.waitForFinished(10'000));
        next.kill();
        next.waitForFinished();
    }
};

SITESHELL_TEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
