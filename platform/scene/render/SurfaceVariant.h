#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <vector>

namespace scene::render {

// What a surface program is compiled for. A software rasteriser runs both sides of every branch, so
// each program holds only the code of what its draws use: the material's images, its lighting model,
// the frame's lights by kind, the sun's shadow, the lighting environment, the reflectance output and
// the mesh's vertex colours.
struct SurfaceVariant {
    enum Map : std::uint8_t {
        diffuse,
        normal,
        roughness,
        metalness,
        ambientOcclusion,
        emission,
        transparent,
        mapCount
    };
    enum class LightKind : std::uint8_t { directional, omni, spot };

    std::uint8_t maps = 0; // bit per Map: the property has an image
    bool alphaTest = false;
    bool constantLighting = false;
    std::vector<LightKind> lights; // in the order of the light uniforms
    int shadowLight = -1;          // index into lights; -1: none
    int cascadeCount = 0;
    bool environment = false;
    bool reflectance = false;
    bool vertexColors = false;

    bool hasMap(Map map) const { return (maps >> map) & 1u; }
    void setMap(Map map, bool has) { maps = has ? maps | (1u << map) : maps & ~(1u << map); }

    // Preprocessor lines to put after the #version line of the surface sources.
    QString defines() const;

    auto operator<=>(const SurfaceVariant &) const = default;
};

} // namespace scene::render
