// One running instance per user: real processes hand over to the running one, and a server file
// left by a killed instance does not keep a new one from starting.

#include "platform/single_instance/single_instance.h"
#include "support/test_platform.h"

#include <QProcess>
#include <QUuid>

using namespace siteshell;

namespace {

QString uniqueName()
{
    return u"siteshell-test-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

/// Starts the probe and waits for its first line.
QByteArray startProbe(QProcess &probe, const QString &name)
{
    probe.start(QStringLiteral(SITESHELL_SINGLE_INSTANCE_PROBE), {name});
    if (!probe.waitForStarted() || !probe.waitForReadyRead(10'000)) {
        return {};
    }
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
        QVERIFY(first.waitForReadyRead(10'000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("activated"));

        first.kill();
        first.waitForFinished();
    }

    void serverLeftByAKilledInstanceDoesNotBlockANewOne()
    {
        const QString name = uniqueName();
        QProcess crashed;
        QCOMPARE(startProbe(crashed, name), QByteArray("running"));
        crashed.kill(); // no chance to remove its server file
        QVERIFY(crashed.waitForFinished());

        QProcess next;
        QCOMPARE(startProbe(next, name), QByteArray("running"));
        QProcess later;
        QCOMPARE(startProbe(later, name), QByteArray("handed over"));
        QVERIFY(later.waitForFinished(10'000));
        next.kill();
        next.waitForFinished();
    }
};

SITESHELL_TEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
