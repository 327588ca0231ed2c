// A real web application that none of us wrote, Debian's Jupyter Notebook on loopback: its "New"
// menu opens the new notebook in a window that the page fills itself, which must stay a window of
// the program (and go to no browser). Skipped where the application is not installed.

#include "platform/web_window/origin_line.h"
#include "support/loopback.h"
#include "support/operating_system_handler.h"
#include "support/page_input.h"
#include "support/program_windows.h"
#include "support/screen_window.h"
#include "support/test_platform.h"

#include <QDesktopServices>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace siteshell;

namespace {

/// The notebook server on `port`, with its settings, kernels and notebooks in `home` only.
class NotebookServer {
public:
    NotebookServer(const QString &program, const QString &home, quint16 port) : _port(port)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("JUPYTER_CONFIG_DIR"), home + u"/config");
        environment.insert(QStringLiteral("JUPYTER_DATA_DIR"), home + u"/data");
        environment.insert(QStringLiteral("JUPYTER_RUNTIME_DIR"), home + u"/runtime");
        _process.setProcessEnvironment(environment);
        _process.setWorkingDirectory(home);
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start(program, {QStringLiteral("--no-browser"), QStringLiteral("--allow-root"),
                                 QStringLiteral("--ip=127.0.0.1"), u"--port=" + QString::number(port),
                                 QStringLiteral("--port-retries=0"), QStringLiteral("--NotebookApp.token="),
                                 QStringLiteral("--NotebookApp.password="), u"--notebook-dir=" + home});
    }

    ~NotebookServer()
    {
        _process.terminate(); // it shuts its kernels down on the way out
        if (!_process.waitForFinished(10'000)) {
            _process.kill();
            _process.waitForFinished();
        }
    }

    /// Whether the server takes connections within `timeoutMs`.
    bool waitUntilListening(int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs && _process.state() != QProcess::NotRunning; waited += 200) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, _port);
            if (probe.waitForConnected(200)) {
                return true;
            }
            QTest::qWait(200);
        }
        return false;
    }

    QUrl url(const QString &path) const { return testing::loopbackUrl(_port, path); }

private:
    quint16 _port;
    QProcess _process;
};

/// The shown web window whose page is a notebook, if any.
platform::WebWindow *notebookWindow()
{
    for (platform::WebWindow *window : testing::webWindows()) {
        if (window->isVisible() && window->view()->url().path().startsWith(u"/notebooks/Untitled")) {
            return window;
        }
    }
    return nullptr;
}

} // namespace

class RealNotebookTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newNotebookOpensInAWindowOfTheProgram()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("jupyter-notebook"));
        if (program.isEmpty()) {
            QSKIP("Jupyter Notebook is not installed (Debian package jupyter-notebook)");
        }
        QTemporaryDir home;
        NotebookServer server(program, home.path(), testing::freePort());
        QVERIFY(server.waitUntilListening(30'000));
        testing::OperatingSystemHandler browser;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "openUrl");
        const auto restore = qScopeGuard([] {
            QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
            qDeleteAll(testing::webWindows());
        });

        testing::ScreenWindow s(server.url(QStringLiteral("/tree")));
        s.window.resize(1024, 700);
        QTRY_VERIFY_WITH_TIMEOUT(s.screen->currentTitle().value_or(QString()).contains(u"Home"), 20'000);
        const QString newButton = QStringLiteral("#new-dropdown-button");
        QVERIFY(testing::elementCentre(s.view(), newButton, 10'000)); // drawn once the page's scripts have run
        const QString kernelEntry = QStringLiteral("#new-menu li[id^=kernel-] a");
        QVERIFY(s.clickElementUntil(newButton,
                                    [&] { return testing::elementCentre(s.view(), kernelEntry, 0).has_value(); }));
        QVERIFY(s.clickElement(kernelEntry));

        QTRY_VERIFY_WITH_TIMEOUT(notebookWindow() != nullptr, 20'000);
        platform::WebWindow *window = notebookWindow();
        QTRY_VERIFY_WITH_TIMEOUT(window->windowTitle().contains(u"Untitled"), 20'000);
        QCOMPARE(window->findChild<platform::OriginLine *>()->text(), server.url(QString()).authority());
        QCOMPARE(s.page()->url().path(), QStringLiteral("/tree")); // the main window stays
        QCOMPARE(browser.opened, QList<QUrl>());
    }
};

SITESHELL_TEST_MAIN(RealNotebookTest)
#include "real_notebook_test.moc"
