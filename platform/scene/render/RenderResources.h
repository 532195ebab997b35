#pragma once

#include "platform/scene/render/Gl.h"

#include <string>

class QOpenGLShaderProgram;

namespace scene::render {

class EnvironmentLighting;
class MeshCache;
class ShaderProgramCache;
class TextureCache;
namespace shaders {
struct SceneImageSource;
}

// What the renderer's passes share: the functions and caches of its context.
struct RenderResources {
    Gl &gl;
    ShaderProgramCache &programs;
    MeshCache &meshes;
    TextureCache &textures;
    EnvironmentLighting &environment;
    GLuint emptyVertexArray = 0; // for draws without vertex buffers (full-screen triangles)
    int maxTextureSize = 4096;

    // Binds the program of a pass that covers the bound framebuffer with a triangle (the vertex
    // source shaders::fullscreenVertex()), without depth test or blending, and the empty vertex array;
    // defines as for ShaderProgramCache::program.
    QOpenGLShaderProgram &beginFullscreen(const char *fragmentSource, const std::string &defines = {}) const;
    // The same for a program that reads an image of that many samples, bound to unit 0 as its u_scene.
    QOpenGLShaderProgram &beginFullscreen(const shaders::SceneImageSource &fragmentSource, GLuint image, int samples,
                                          const std::string &defines = {}) const;
    // Binds texture to the 2D target of the unit.
    void bindTexture(int unit, GLuint texture) const;
};

} // namespace scene::render
