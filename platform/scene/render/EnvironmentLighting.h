#pragma once

#include "platform/scene/render/Gl.h"

namespace scene::render {

class ShaderProgramCache;

// Image-based lighting from an equirectangular environment texture: a GGX-prefiltered specular
// cube map (roughness 0 to 1 over its mip levels), a cosine-convolved irradiance cube map and the
// split-sum BRDF table. Each is made when first asked for: the cube maps once per environment texture,
// the BRDF table once per process (on the main thread). Lives in one
// context, which must be current in every call; changes the framebuffer and viewport bindings.
class EnvironmentLighting {
public:
    static constexpr int prefilteredSize = 128;
    static constexpr int prefilteredLevels = 6;
    static constexpr int irradianceSize = 32;
    static constexpr int brdfLutSize = 64;

    EnvironmentLighting(Gl &gl, ShaderProgramCache &programs, GLuint emptyVertexArray);
    ~EnvironmentLighting();
    EnvironmentLighting(const EnvironmentLighting &) = delete;
    EnvironmentLighting &operator=(const EnvironmentLighting &) = delete;

    // Makes the maps of the environment texture unless they are those of the last call.
    void update(GLuint environment);

    // 0 until the first environment arrives.
    GLuint irradianceMap() const { return irradiance_; }
    GLuint prefilteredMap() const { return prefiltered_; }
    GLuint brdfLut();

private:
    GLuint makeCubeMap(int size, int levels);
    void renderCubeMap(GLuint cube, int size, int levels, GLuint environment, bool irradiance);
    void renderBrdfLut();

    Gl &gl_;
    ShaderProgramCache &programs_;
    GLuint emptyVertexArray_;
    GLuint framebuffer_ = 0;
    GLuint irradiance_ = 0;
    GLuint prefiltered_ = 0;
    GLuint brdfLut_ = 0;
    GLuint source_ = 0;
};

} // namespace scene::render
