#pragma once

#include "platform/scene/render/Gl.h"

#include <QByteArray>

#include <optional>

namespace scene::render {

class ShaderProgramCache;

// Image-based lighting from an equirectangular environment texture: a GGX-prefiltered specular
// cube map (roughness 0 to 1 over its mip levels), a cosine-convolved irradiance cube map and the
// split-sum BRDF table. The cube maps are made once per environment texture, whole when asked for or,
// with sliced work, a band of one face at a time through advance(), the maps of the previous texture
// staying until the new ones are complete; maps of an image whose content digest is given are kept in
// the lighting map cache and taken from it at once by later renderers and runs. The BRDF table is made
// once per process (on the main thread). Lives in one context, which must be current in every call;
// changes the framebuffer, viewport and scissor bindings.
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

    // Off by default: update() makes the maps whole.
    void setSlicesWork(bool slices) { slices_ = slices; }
    // Makes the maps of the environment texture unless they are made or being made, or takes them
    // from the lighting map cache by the digest of its image's content (none: not kept); true when the
    // maps in force are those of that texture.
    bool update(GLuint environment, const QByteArray &contentDigest = {});
    // Draws the next band of the maps being made, once the GPU has finished the band before; true
    // while bands remain. Complete maps replace the ones in force.
    bool advance();
    bool isMaking() const { return making_.has_value(); }
    // Makes the rest of the maps being made at once.
    void finish();

    // 0 until the first environment's maps are complete.
    GLuint irradianceMap() const { return irradiance_; }
    GLuint prefilteredMap() const { return prefiltered_; }
    GLuint brdfLut();

private:
    // Maps under way: which band of which face of which level of which map comes next.
    struct Making {
        GLuint source = 0;
        GLuint irradiance = 0;
        GLuint prefiltered = 0;
        QByteArray cacheKey{}; // empty: not kept
        int step = 0;
        int row = 0;
        GLsync fence = nullptr;
    };

    GLuint makeCubeMap(int size, int levels);
    // The texels of every face of every level of both maps, as the steps draw them.
    QByteArray readMaps(const Making &making);
    void uploadMaps(const Making &making, const QByteArray &texels);
    // Draws one band of rows of the step's face; true once every step is drawn.
    bool drawBand(Making &making);
    void complete();
    void dropMaking();
    void renderBrdfLut();

    Gl &gl_;
    ShaderProgramCache &programs_;
    GLuint emptyVertexArray_;
    GLuint framebuffer_ = 0;
    GLuint irradiance_ = 0;
    GLuint prefiltered_ = 0;
    GLuint brdfLut_ = 0;
    GLuint source_ = 0;
    bool slices_ = false;
    std::optional<Making> making_;
};

} // namespace scene::render
