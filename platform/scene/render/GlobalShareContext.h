#pragma once

namespace scene::render {

// Makes, once, the process-wide OpenGL context that every later context shares with
// (QOpenGLContext::globalShareContext()). It must exist before a window shows its first GL widget or
// web page, so that they can share textures. Making it loads the GL driver, which is slow, so it is made on
// first need, not at start-up. Returns false when no context can be made.
bool ensureGlobalShareContext();

} // namespace scene::render
