#pragma once

#include "platform/scene/render/FullscreenPass.h"

#include <glm/mat4x4.hpp>

namespace scene {
struct Camera;
}

namespace scene::render {

struct ResolvedFrame;

// Depth of field: blurs each pixel of the frame by its distance from the camera's focus plane, as a
// thin lens of the camera's f-stop would, with blur discs shaped by the camera's aperture blades.
// Gathers at half resolution, then blends the blur over the frame where it is out of focus, a
// blurred foreground reaching over what lies behind it. Its targets exist while it does.
class DepthOfField {
public:
    explicit DepthOfField(const FullscreenPass &pass) : pass_(pass) {}
    ~DepthOfField();
    DepthOfField(const DepthOfField &) = delete;
    DepthOfField &operator=(const DepthOfField &) = delete;

    // Largest blur radius drawn, as a fraction of the image height.
    static constexpr double maximumRadius = 0.025;

    // Draws into frame.color; projection is the camera's, for distances from the depth. The ambient
    // occlusion texture (0 without), which tone mapping applies to the sharp frame, is applied to
    // the blur here.
    void apply(const ResolvedFrame &frame, const Camera &camera, const glm::mat4 &projection, GLuint occlusion);

private:
    void prepareTargets(QSize size);
    void release();

    const FullscreenPass &pass_;
    QSize size_;
    GLuint prepared_ = 0; // rgb colour, a signed blur radius in its own pixels
    GLuint preparedFramebuffer_ = 0;
    GLuint blurred_ = 0;  // rgb blurred colour, a how much a nearer blur covers the pixel
    GLuint blurredFramebuffer_ = 0;
};

} // namespace scene::render
