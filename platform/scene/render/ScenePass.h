#pragma once

#include "platform/scene/render/RenderPass.h"
#include "platform/scene/render/RenderResources.h"

#include <glm/vec3.hpp>

#include <vector>

class QOpenGLShaderProgram;

namespace scene::render {

struct DrawItem;

// Draws the scene into the multisampled HDR buffer: opaque elements, the background, then
// transparent elements blended far to near; lit by the scene's lights, the sun's shadow map and the
// lighting environment.
class ScenePass final : public RenderPass {
public:
    explicit ScenePass(const RenderResources &resources) : resources_(resources) {}

    const char *name() const override { return "scene"; }
    bool isEnabled(const FrameContext &) const override { return true; }
    void run(FrameContext &frame) override;

private:
    void updateEnvironment(const Scene &scene);
    void drawItems(FrameContext &frame, const std::vector<DrawItem> &items, bool opaquePass);
    void setFrameUniforms(QOpenGLShaderProgram &program, const FrameContext &frame);
    void setMaterialUniforms(QOpenGLShaderProgram &program, const DrawItem &item);
    void drawBackground(const FrameContext &frame);

    RenderResources resources_;
    bool hasEnvironment_ = false;
    float environmentIntensity_ = 1;
    glm::vec3 environmentColor_{0};
};

} // namespace scene::render
