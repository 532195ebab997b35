#pragma once

#include "platform/scene/render/Gl.h"

#include <QSize>

namespace scene::render {

// The single-sample frame the passes after the scene work on.
struct ResolvedFrame {
    QSize size;
    GLuint color = 0;            // HDR radiance
    GLuint depth = 0;
    GLuint reflectance = 0;      // rgb: how much of the light from the mirror direction each pixel reflects;
                                 // a: roughness. 0 unless the frame was asked to keep it.
    GLuint colorFramebuffer = 0; // draws into color alone
};

} // namespace scene::render
