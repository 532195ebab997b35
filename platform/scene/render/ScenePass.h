#pragma once

#include "platform/scene/render/RenderPass.h"
#include "platform/scene/render/RenderResources.h"
#include "platform/scene/render/SurfaceVariant.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <vector>

class QOpenGLShaderProgram;

namespace scene::render {

struct DrawItem;

// Draws the scene into the multisampled HDR buffer: opaque elements, then transparent elements
// blended far to near, with how much of each pixel they cover in alpha (the background image is
// composited under them when the scene is resolved); lit by the scene's lights, the sun's shadow map
// and the lighting environment.
class ScenePass final : public RenderPass {
public:
    explicit ScenePass(const RenderResources &resources) : resources_(resources) {}

    const char *name() const override { return "scene"; }
    bool isEnabled(const FrameContext &) const override { return true; }
    void run(FrameContext &frame) override;

private:
    // The frame's lights as the surface programs take them.
    struct FrameLighting {
        std::vector<SurfaceVariant::LightKind> kinds;
        std::vector<glm::vec3> radiance, positions, directions;
        std::vector<glm::vec2> spotCos;
        glm::vec3 ambient{0};
    };
    // A material property as drawn: its image (0: none) and the factor applied to it or used alone.
    struct PropertyBinding {
        const MaterialProperty *value = nullptr;
        GLuint texture = 0;
        glm::vec4 factor{1};
    };
    struct MaterialBinding {
        std::array<PropertyBinding, SurfaceVariant::mapCount> properties;
    };

    void updateEnvironment(const Scene &scene);
    void prepareLighting(const FrameContext &frame);
    void drawItems(FrameContext &frame, const std::vector<DrawItem> &items, bool opaquePass);
    MaterialBinding bindMaterial(const Material &material);
    SurfaceVariant variantOf(const DrawItem &item, const GpuMesh &mesh, const MaterialBinding &binding,
                             bool opaquePass) const;
    void setFrameUniforms(QOpenGLShaderProgram &program, const FrameContext &frame);
    void setMaterialUniforms(QOpenGLShaderProgram &program, const DrawItem &item, const MaterialBinding &binding);

    RenderResources resources_;
    FrameLighting lighting_;
    int shadowLight_ = -1;
    int cascadeCount_ = 0;
    bool reflectance_ = false;
    GLuint brdfLut_ = 0;
    bool hasEnvironment_ = false;
    float environmentIntensity_ = 1;
    glm::vec3 environmentColor_{0};
};

} // namespace scene::render
