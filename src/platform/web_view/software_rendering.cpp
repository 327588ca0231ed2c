#include "platform/web_view/software_rendering.h"

#include <QDir>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace siteshell::platform {

namespace {

// Only where the devices are in /dev and the windowing system loads OpenGL through them (Linux,
// the BSDs) can the program tell before the application exists; elsewhere the renderer tells after.
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
constexpr bool kDevicesTellBeforeApplication = true;
#else
constexpr bool kDevicesTellBeforeApplication = false;
#endif
constexpr char kXcbOpenGlIntegration[] = "QT_XCB_GL_INTEGRATION";

/// Whether this start left OpenGL out of the windowing system, until the application exists.
bool openGlLeftOutUntilApplication = false;
QtMessageHandler handlerBeforeOpenGlWasLeftOut = nullptr;

bool sceneGraphChosenInEnvironment()
{
    return qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
}

/// Whether `message` is one of the warnings that OpenGL left out of the windowing system causes, as
/// intended: the engine's shared context (made as the application starts, whatever is drawn later),
/// and the engine's search for the graphics card's vendor at its start, which tries OpenGL, then
/// Vulkan, and says that it found none. Each would only alarm the user.
bool isWarningOfTheMissingOpenGl(const QString &message)
{
    static const QStringList exact{
        QStringLiteral("QRhiGles2: Failed to create temporary context"),
        QStringLiteral("QRhiGles2: Failed to create context"),
        QStringLiteral("QXcbIntegration: Cannot create platform offscreen surface, neither GLX nor EGL are enabled"),
        QStringLiteral("Failed to create platform Vulkan instance"),
        QStringLiteral("Unable to detect GPU vendor."),
    };
    return exact.contains(message) || message.startsWith(QLatin1String("Failed to create Vulkan instance: ")) ||
           message.contains(QLatin1String("Cannot create platform OpenGL context")) ||
           message.contains(QLatin1String("No suitable graphics backend found"));
}

void dropTheMissingOpenGlWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && isWarningOfTheMissingOpenGl(message)) {
        return;
    }
    handlerBeforeOpenGlWasLeftOut(type, context, message);
}

} // namespace

QByteArray sharedOpenGlRenderer()
{
    QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    if (!shared || !shared->isValid()) {
        return {};
    }
    // Reading the renderer's name needs the context current on some surface.
    QOffscreenSurface surface;
    surface.setFormat(shared->format());
    surface.create();
    if (!surface.isValid() || !shared->makeCurrent(&surface)) {
        return {};
    }
    const auto *name = reinterpret_cast<const char *>(shared->functions()->glGetString(GL_RENDERER));
    QByteArray renderer(name ? name : "");
    shared->doneCurrent();
    return renderer;
}

bool isSoftwareRasterizer(QByteArrayView renderer)
{
    static constexpr std::array kSoftwareRenderers{
        "llvmpipe",
        "softpipe",
        "swrast",
        "software rasterizer",
        "swiftshader",
        "gdi generic",
        "microsoft basic render driver",
        "apple software renderer",
    };
    const QByteArray name = renderer.toByteArray().toLower();
    return std::any_of(kSoftwareRenderers.begin(), kSoftwareRenderers.end(),
                       [&name](const char *software) { return name.contains(software); });
}

bool hasGraphicsDevice(const QString &deviceFolder)
{
    const QDir devices(deviceFolder);
    if (!devices.exists()) {
        return true;
    }
    // Mesa drives a card through a node in dri/ (a display-only node counts too: the renderer
    // decides there); NVIDIA's driver has nodes of its own.
    const QDir dri(devices.filePath(QStringLiteral("dri")));
    if (dri.exists() && !dri.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot).isEmpty()) {
        return true;
    }
    return devices.exists(QStringLiteral("nvidiactl")) || devices.exists(QStringLiteral("nvidia0"));
}

bool knownToHaveNoGraphicsDevice()
{
    return kDevicesTellBeforeApplication && !hasGraphicsDevice();
}

void setUpDrawingBeforeApplication()
{
    if (sceneGraphChosenInEnvironment() || !knownToHaveNoGraphicsDevice()) {
        return;
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    if (!qEnvironmentVariableIsSet(kXcbOpenGlIntegration)) {
        qputenv(kXcbOpenGlIntegration, "none");
        openGlLeftOutUntilApplication = true;
        handlerBeforeOpenGlWasLeftOut = qInstallMessageHandler(dropTheMissingOpenGlWarnings);
    }
}

void setUpDrawingAfterApplication()
{
    if (std::exchange(openGlLeftOutUntilApplication, false)) {
        // Only this program goes without: what it starts (a mail program, say) finds the
        // environment as it was.
        qunsetenv(kXcbOpenGlIntegration);
    }
    if (sceneGraphChosenInEnvironment() || QQuickWindow::sceneGraphBackend() == QLatin1String("software")) {
        return;
    }
    if (isSoftwareRasterizer(sharedOpenGlRenderer())) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}

} // namespace siteshell::platform
