#pragma once
// How the pages and their window are drawn on a machine whose OpenGL runs on the processor.

#include <QByteArray>
#include <QByteArrayView>

namespace siteshell::platform {

/// The OpenGL renderer (GL_RENDERER) of the context that Qt shares with the engine, or nothing
/// without one.
QByteArray sharedOpenGlRenderer();

/// Whether an OpenGL renderer, named as GL_RENDERER names it, rasterizes on the processor
/// (Mesa's llvmpipe, softpipe and swrast, SwiftShader, Windows' and macOS's fallbacks).
bool isSoftwareRasterizer(QByteArrayView renderer);

/// Draws the pages and the window with Qt's raster engine when OpenGL would only be emulated on the
/// processor (no graphics card, a virtual machine, a remote session): the engine turns its own GPU
/// features off there anyway, and every frame then skips a composition in emulated OpenGL. A scene
/// graph chosen in the environment (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is kept. Call it after the
/// application object exists and before the first web view is made.
void drawInSoftwareWithoutGraphicsCard();

} // namespace siteshell::platform
