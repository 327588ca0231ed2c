#include "platform/web_view/software_rendering.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#include <algorithm>
#include <array>

namespace siteshell::platform {

QByteArray sharedOpenGlRenderer()
{
    QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    if (!shared) {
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
        "llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "gdi generic",
        "microsoft basic render driver", "apple software renderer",
    };
    const QByteArray name = renderer.toByteArray().toLower();
    return std::any_of(kSoftwareRenderers.begin(), kSoftwareRenderers.end(),
                       [&name](const char *software) { return name.contains(software); });
}

void drawInSoftwareWithoutGraphicsCard()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
        return;
    }
    if (isSoftwareRasterizer(sharedOpenGlRenderer())) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}

} // namespace siteshell::platform
