#pragma once

#include "platform/scene/render/FullscreenPass.h"

#include <glm/mat4x4.hpp>

namespace scene::render {

struct ResolvedFrame;

// Screen-space reflections: for each glossy pixel, follows the mirrored view ray through the depth
// buffer and, where it meets something on screen, puts that in place of the lighting environment's
// reflection the surface was lit with, by the surface's own reflectance. Rougher surfaces reflect
// more faintly and more blurred; rough ones not at all. Marches at half resolution. Its target
// exists while it does.
class ScreenSpaceReflections {
public:
    // The prefiltered specular environment the surfaces were lit with; texture 0 when there is none.
    struct Environment {
        GLuint prefiltered = 0;
        float levels = 1;
        float intensity = 1;
    };

    explicit ScreenSpaceReflections(const FullscreenPass &pass) : pass_(pass) {}
    ~ScreenSpaceReflections();
    ScreenSpaceReflections(const ScreenSpaceReflections &) = delete;
    ScreenSpaceReflections &operator=(const ScreenSpaceReflections &) = delete;

    // Adds into frame.color, which must have its reflectance.
    void apply(const ResolvedFrame &frame, const glm::mat4 &view, const glm::mat4 &projection,
               const Environment &environment);

private:
    void release();

    const FullscreenPass &pass_;
    QSize size_;
    GLuint reflected_ = 0; // rgb: what the mirror direction shows minus the environment's estimate
    GLuint reflectedFramebuffer_ = 0;
};

} // namespace scene::render
