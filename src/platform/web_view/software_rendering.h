#pragma once
// How the pages and their window are drawn on a machine whose OpenGL runs on the processor.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace siteshell::platform {

/// The OpenGL renderer (GL_RENDERER) of the context that Qt shares with the engine, or nothing
/// without one.
QByteArray sharedOpenGlRenderer();

/// Whether an OpenGL renderer, named as GL_RENDERER names it, rasterizes on the processor
/// (Mesa's llvmpipe, softpipe and swrast, SwiftShader, Windows' and macOS's fallbacks).
bool isSoftwareRasterizer(QByteArrayView renderer);

/// Whether a Unix device folder (/dev) shows a graphics device that OpenGL could run on: a DRM node
/// (dri/) or NVIDIA's own driver. Without the folder it answers yes: only the renderer can tell.
bool hasGraphicsDevice(const QString &deviceFolder = QStringLiteral("/dev"));

/// Whether this machine is known to have no graphics device: on Linux and the BSDs, /dev tells;
/// elsewhere it is not known before an OpenGL context exists.
bool knownToHaveNoGraphicsDevice();

/// Call before the application object exists. Where a Linux or BSD machine has no graphics device,
/// OpenGL could only be emulated: the window and the pages are drawn with Qt's raster engine from
/// the start, and the windowing system is kept from loading OpenGL, whose driver and shared context
/// (tens of milliseconds and of megabytes at every start) nothing would use. A scene graph chosen
/// in the environment (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is kept.
void setUpDrawingBeforeApplication();

/// Call after the application object exists and before the first web view is made. Draws the
/// pages and the window with Qt's raster engine when OpenGL turns out to be emulated on the
/// processor (a virtual machine's display, a remote session, a driver that is missing): the engine
/// turns its own GPU features off there anyway, and every frame then skips a composition in
/// emulated OpenGL. A scene graph chosen in the environment is kept.
void setUpDrawingAfterApplication();

} // namespace siteshell::platform
