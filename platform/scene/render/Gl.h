#pragma once

#include <QOpenGLFunctions_3_3_Core>

namespace scene::render {

// The OpenGL functions the renderer uses: 3.3 core.
using Gl = QOpenGLFunctions_3_3_Core;

// The 3.3 core functions of the current context, resolved; null when the context offers less.
Gl *currentGl();

} // namespace scene::render
