#pragma once

#include "platform/scene/MaterialProperty.h"

#include <map>
#include <memory>
#include <string>

namespace scene {

enum class LightingModel { blinn, physicallyBased, constant };

// How a surface looks. Materials are shared: geometries hold them by pointer, so a change shows on
// every element that uses the material.
struct Material {
    using Ptr = std::shared_ptr<Material>;

    std::string name;
    LightingModel lightingModel = LightingModel::blinn;

    MaterialProperty diffuse{glm::vec4(1, 1, 1, 1)};
    MaterialProperty normal;
    MaterialProperty roughness{0.5f};
    MaterialProperty metalness{0.0f};
    MaterialProperty transparent;
    MaterialProperty specular;
    MaterialProperty ambient;
    MaterialProperty emission;

    float transparency = 1;
    float fresnelExponent = 0;
    float shininess = 1;
    bool readsFromDepthBuffer = true;
    bool writesToDepthBuffer = true;
    bool locksAmbientWithDiffuse = true;
    bool doubleSided = false;

    static Ptr make() { return std::make_shared<Material>(); }
};

} // namespace scene
