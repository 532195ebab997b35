#pragma once

#include <QSurfaceFormat>

namespace scene::render {

// The format of the renderer's contexts: OpenGL 3.3 core with a depth buffer; multisampling happens
// in the renderer's own framebuffers.
QSurfaceFormat surfaceFormat();
// Whether this platform makes OpenGL contexts (an offscreen platform does not); asked once, on the main
// thread.
bool openGLAvailable();

} // namespace scene::render
