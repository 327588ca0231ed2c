// The real program from outside. It names its versions. It starts without alarming lines on a
// machine without a graphics device. As the system ends it (logout, shutdown, a closed terminal),
// asked by a signal while its engine runs a page, it ends with status 0 and leaves nothing of its
// single-instance channel behind, also after a page that asks for screen capture on its own.

#include "build_settings.h"
#include "platform/web_view/software_rendering.h"
#include "support/fixture_server.h"
#include "support/test_platform.h"

#include <QLocalSocket>
#include <QProcess>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <csignal>
#include <sys/stat.h>

namespace {

/// The local sockets in `folder`.
QStringList socketsIn(const QString &folder)
{
    QStringList sockets;
    for (const QFileInfo &entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        struct stat status{};
        if (::lstat(QFile::encodeName(entry.filePath()).constData(), &status) == 0 && S_ISSOCK(status.st_mode)) {
            sockets.append(entry.filePath());
        }
    }
    return sockets;
}

/// Whether a process runs two generations below `root`: the engine's zygote (a child) forks one
/// for each page, so there is one once the engine runs a page.
bool hasGrandchild(qint64 root)
{
    QHash<qint64, qint64> parents;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(u"/proc/" + entry + u"/stat");
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1) {
            parents.insert(entry.toLongLong(), fields.at(1).toLongLong());
        }
    }
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        if (parents.value(it.value()) == root) {
            return true;
        }
    }
    return false;
}

} // namespace

class ProgramEndTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Answered before anything starts: also without a display.
    void versionNamesTheProgramQtAndTheEngine()
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(SITESHELL_PROGRAM), {QStringLiteral("--version")});
        QVERIFY(program.waitForFinished(30'000));
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.readAllStandardError(), QByteArray());
        const QList<QByteArray> lines = program.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0),
                 QByteArray(siteshell::build_settings::kAppName) + ' ' + siteshell::build_settings::kVersion);
        QCOMPARE(lines.at(1), "Qt " + QByteArray(qVersion()));
        QCOMPARE(lines.at(2), "Qt WebEngine " + QByteArray(qWebEngineVersion()));
        QCOMPARE(lines.at(3), "Chromium " + QByteArray(qWebEngineChromiumVersion()) +
                                  ", security patches up to Chromium " +
                                  QByteArray(qWebEngineChromiumSecurityPatchVersion()));
    }

    void signalEndsTheProgramCleanly_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QByteArray>("page"); // the home page, served; none: the home is unreachable
        QTest::newRow("SIGTERM") << int(SIGTERM) << QByteArray();
        QTest::newRow("SIGHUP") << int(SIGHUP) << QByteArray();
        // Asks without the user, each refused: many at once, and more on and on.
        QTest::newRow("SIGTERM after screen capture asks")
            << int(SIGTERM)
            << QByteArray("<!doctype html><title>Asks</title><p>asks</p><script>"
                          "const ask = () => navigator.mediaDevices.getDisplayMedia({video: true}).catch(() => {});"
                          "for (let i = 0; i < 50; ++i) ask(); setInterval(ask, 100);</script>");
    }

    void signalEndsTheProgramCleanly()
    {
        QFETCH(int, signal);
        QFETCH(QByteArray, page);
        QTemporaryDir home;
        QTemporaryDir runtime; // made private (0700), as the system makes the session's folder
        QVERIFY(home.isValid() && runtime.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // The home address's host is this server (its certificate is the test's own).
        const QUrl homeUrl(QString::fromUtf8(siteshell::build_settings::kHomeUrl));
        siteshell::testing::FixtureServer server(homeUrl.scheme() == u"https"
                                                     ? siteshell::testing::FixtureServer::Scheme::https
                                                     : siteshell::testing::FixtureServer::Scheme::http);
        if (!page.isEmpty()) {
            server.addPage(homeUrl.path().isEmpty() ? QStringLiteral("/") : homeUrl.path(), page);
            environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                               u"--ignore-certificate-errors --host-resolver-rules=\"MAP " + homeUrl.host() +
                                   u" 127.0.0.1:" + QString::number(server.url(QStringLiteral("/")).port()) +
                                   u", MAP * ~NOTFOUND, EXCLUDE 127.0.0.1\"");
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        QByteArray said;
        connect(&program, &QProcess::readyReadStandardError, &program,
                [&program, &said] { said += program.readAllStandardError(); });
        program.start(QStringLiteral(SITESHELL_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted());
        const auto end = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished();
        });

        // Its channel is there once it listens for later starts, and it answers once its event
        // loop runs; the signal comes once the engine runs its page too (the engine's own start
        // must not take the signals from the program).
        QTRY_COMPARE_WITH_TIMEOUT(socketsIn(runtime.path()).size(), 1, 30'000);
        QTRY_VERIFY_WITH_TIMEOUT(hasGrandchild(program.processId()), 30'000);
        QLocalSocket start;
        start.connectToServer(socketsIn(runtime.path()).first());
        QVERIFY(start.waitForConnected(10'000));
        start.write("activate\n");
        QTRY_VERIFY_WITH_TIMEOUT(start.bytesAvailable() >= 5 || start.state() == QLocalSocket::UnconnectedState,
                                 30'000);
        QCOMPARE(start.readAll(), QByteArray("done\n"));
        if (!page.isEmpty()) {
            // Asked and refused for a few seconds: the engine's requests come on and on, so one
            // is open, waiting for the program's answer, as the signal comes.
            QTRY_VERIFY2_WITH_TIMEOUT(said.count("screen capture refused") >= 60, said.constData(), 30'000);
        }

        QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
        QVERIFY(program.waitForFinished(30'000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());

        // Without a graphics device the program leaves OpenGL out on purpose; the engine's search
        // for one must not show as failures.
        said += program.readAllStandardError();
        if (siteshell::platform::knownToHaveNoGraphicsDevice()) {
            for (const char *probe : {"QRhiGles2", "Vulkan", "GPU vendor", "offscreen surface", "OpenGL context"}) {
                QVERIFY2(!said.contains(probe), said.constData());
            }
        }
    }
};

SITESHELL_TEST_MAIN(ProgramEndTest)
#include "program_end_test.moc"
