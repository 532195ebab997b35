#include "platform/scene/render/SurfaceVariant.h"

namespace scene::render {

QString SurfaceVariant::defines() const
{
    static constexpr const char *mapNames[mapCount] = {"DIFFUSE_MAP",    "NORMAL_MAP",    "ROUGHNESS_MAP",
                                                       "METALNESS_MAP",  "OCCLUSION_MAP", "EMISSION_MAP",
                                                       "TRANSPARENT_MAP"};
    QString text;
    for (int map = 0; map < mapCount; ++map)
        text += QStringLiteral("#define %1 %2\n").arg(QLatin1String(mapNames[map])).arg(hasMap(Map(map)) ? 1 : 0);
    if (alphaTest)
        text += QStringLiteral("#define ALPHA_TEST\n");
    if (constantLighting)
        text += QStringLiteral("#define CONSTANT_LIGHTING\n");
    text += QStringLiteral("#define LIGHT_COUNT %1\n").arg(lights.size());
    text += QStringLiteral("#define LIGHTS");
    for (std::size_t i = 0; i < lights.size(); ++i)
        text += QStringLiteral(" LIGHT(%1, %2)").arg(i).arg(int(lights[i]));
    text += QLatin1Char('\n');
    text += QStringLiteral("#define SHADOW_LIGHT %1\n#define CASCADE_COUNT %2\n").arg(shadowLight).arg(cascadeCount);
    if (environment)
        text += QStringLiteral("#define ENVIRONMENT\n");
    if (reflectance)
        text += QStringLiteral("#define REFLECTANCE\n");
    text += QStringLiteral("#define VERTEX_COLORS %1\n").arg(vertexColors ? 1 : 0);
    return text;
}

} // namespace scene::render
