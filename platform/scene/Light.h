#pragma once

#include "platform/scene/AnimatableValue.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>

namespace scene {

// A light source; directional and spot lights shine along their node's -z axis.
struct Light {
    using Ptr = std::shared_ptr<Light>;

    enum class Type { ambient, directional, omni, spot };
    enum class ShadowMode { forward, deferred, modulated };

    std::string name;
    Type type = Type::omni;
    AnimatableValue<float> intensity{1000}; // animates inside transactions
    glm::vec4 color{1, 1, 1, 1};

    bool castsShadow = false;
    ShadowMode shadowMode = ShadowMode::forward;
    glm::vec4 shadowColor{0, 0, 0, 0.5f};
    float shadowRadius = 3;
    int shadowCascadeCount = 1;
    bool automaticallyAdjustsShadowProjection = true;
    glm::ivec2 shadowMapSize{0, 0}; // 0 × 0: the renderer's choice

    float spotInnerAngle = 0; // degrees
    float spotOuterAngle = 45;

    static Ptr make(Type type)
    {
        auto light = std::make_shared<Light>();
        light->type = type;
        return light;
    }
};

} // namespace scene
