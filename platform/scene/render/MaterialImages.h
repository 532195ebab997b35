#pragma once

#include "platform/scene/Material.h"
#include "platform/scene/render/SurfaceVariant.h"
#include "platform/scene/render/TextureCache.h"

#include <array>

namespace scene::render {

// An image slot of a material as frames draw it: its property and the colour space of its 8-bit values.
struct MaterialImage {
    const MaterialProperty *property = nullptr;
    ColorSpace space = ColorSpace::srgb;
};

// The image slots of the material, indexed by SurfaceVariant::Map.
inline std::array<MaterialImage, SurfaceVariant::mapCount> materialImages(const Material &material)
{
    return {{{&material.diffuse, ColorSpace::srgb},
             {&material.normal, ColorSpace::linear},
             {&material.roughness, ColorSpace::linear},
             {&material.metalness, ColorSpace::linear},
             {&material.ambient, ColorSpace::linear},
             {&material.emission, ColorSpace::srgb},
             {&material.transparent, ColorSpace::linear}}};
}

} // namespace scene::render
