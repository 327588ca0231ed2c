// Pages drawn without emulated OpenGL on a machine that has no graphics card or no graphics device.

#include "platform/web_view/software_rendering.h"
#include "support/fixture_server.h"
#include "support/test_platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineView>

using namespace siteshell;

// Checks how a renderer's name and a device folder are judged, then how the program itself behaves
// on a machine without a graphics card. The first two tests run from tables: a `_data` method
// fills the rows, and the method of the same name runs once for each. The last two rest on the
// choice of scene graph that the test's main made before they run. They only read that choice, and
// skip themselves on machines where it does not apply.
class SoftwareRenderingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recognisesRasterizersThatRunOnTheProcessor_data()
    {
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("Mesa llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("Mesa softpipe") << QByteArray("softpipe") << true;
        QTest::newRow("Mesa classic") << QByteArray("Software Rasterizer") << true;
        QTest::newRow("SwiftShader") << QByteArray("Google SwiftShader") << true;
        QTest::newRow("Windows without a driver") << QByteArray("GDI Generic") << true;
        QTest::newRow("macOS fallback") << QByteArray("Apple Software Renderer") << true;
        QTest::newRow("Intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        QTest::newRow("NVIDIA") << QByteArray("NVIDIA GeForce RTX 3060/PCIe/SSE2") << false;
        // The driver's name mentions LLVM just as llvmpipe's does, so a match on "LLVM" alone
        // would take this card for a software rasterizer.
        QTest::newRow("AMD") << QByteArray("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)") << false;
        // The guest's renderer is virtual, but the name in brackets is a real card, so it must not
        // count as software.
        QTest::newRow("virtual machine with a host's card") << QByteArray("virgl (NVIDIA GeForce GTX 1080)") << false;
        QTest::newRow("no renderer") << QByteArray() << false;
    }

    void recognisesRasterizersThatRunOnTheProcessor()
    {
        QFETCH(QByteArray, renderer);
        QFETCH(bool, software);
        QCOMPARE(platform::isSoftwareRasterizer(renderer), software);
    }

    void findsGraphicsDevices_data()
    {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<bool>("device");
        QTest::newRow("no device") << QStringList{QStringLiteral("null"), QStringLiteral("tty0")} << false;
        // The trailing slash makes a folder with nothing in it: the `dri` folder alone is no proof
        // of a device.
        QTest::newRow("empty DRM folder") << QStringList{QStringLiteral("null"), QStringLiteral("dri/")} << false;
        QTest::newRow("render node") << QStringList{QStringLiteral("dri/renderD128")} << true;
        QTest::newRow("display-only node") << QStringList{QStringLiteral("dri/card0")} << true;
        QTest::newRow("NVIDIA's driver") << QStringList{QStringLiteral("nvidiactl"), QStringLiteral("nvidia0")} << true;
    }

    void findsGraphicsDevices()
    {
        QFETCH(QStringList, nodes);
        QFETCH(bool, device);
        QTemporaryDir dev;
        for (const QString &node : nodes) {
            // For "dri/card0" this makes `dri`; for "dri/" the path without its last slash is
            // `dri` itself, so the folder is made there too.
            QDir(dev.path()).mkpath(QFileInfo(dev.filePath(node)).path());
            if (!node.endsWith(QLatin1Char('/'))) {
                // Opening for writing creates an empty ordinary file, so the rows expecting a
                // device pass only if nodes are judged without being real devices.
                QFile file(dev.filePath(node));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        QCOMPARE(platform::hasGraphicsDevice(dev.path()), device);
        // Without a device folder to look at, only the renderer can tell.
        QVERIFY(platform::hasGraphicsDevice(dev.filePath(QStringLiteral("missing"))));
    }

    void withoutAGraphicsDeviceOpenGlIsNeverLoaded()
    {
        if (!platform::knownToHaveNoGraphicsDevice() || qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
            QSKIP("this machine has a graphics device, or the test runs with a scene graph chosen");
        }
        // The test's main made the program's choice for this machine: no shared OpenGL context
        // was made, and what the program starts gets the environment as it was.
        QCOMPARE(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
        // Either no shared context exists or there is one that was never successfully created;
        // both mean OpenGL was not brought up.
        QVERIFY(!QOpenGLContext::globalShareContext() || !QOpenGLContext::globalShareContext()->isValid());
        // This also fails if the variable was already set when the test was started.
        QVERIFY(!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"));
    }

    void withoutAGraphicsCardPagesAreDrawnInSoftware()
    {
        // The order matters: where no device is known to exist, the renderer is not asked for at
        // all.
        if (!platform::knownToHaveNoGraphicsDevice() &&
            !platform::isSoftwareRasterizer(platform::sharedOpenGlRenderer())) {
            QSKIP("OpenGL runs on a graphics card here");
        }
        // The test's main made the program's choice for this machine.
        QCOMPARE(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));

        // Declared before the view, so it is destroyed after it and outlives the page's requests.
        testing::FixtureServer server;
        server.addPage(QStringLiteral("/green.html"),
                       "<html><body style='margin:0;background:rgb(0,200,83)'></body></html>");
        QWebEngineView view;
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The spy must exist before the load starts, or an early signal would be missed.
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.load(server.url(QStringLiteral("/green.html")));
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY(loaded.first().first().toBool());
        // Read from the view's own drawing: what the display shows can be another test's window
        // lying over this one.
        QTRY_COMPARE(view.grab().toImage().pixelColor(150, 100), QColor(0, 200, 83));
    }
};

SITESHELL_TEST_MAIN(SoftwareRenderingTest)
#include "software_rendering_test.moc"
