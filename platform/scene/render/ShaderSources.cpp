#include "platform/scene/render/ShaderSources.h"

namespace scene::render::shaders {

// Direction to equirectangular texture coordinates: the middle column looks towards -z, the top row
// (v = 1) straight up.
#define PELMOX_EQUIRECT_UV                                                                                \
    "const float PI = 3.14159265359;\n"                                                                  \
    "vec2 equirectUv(vec3 d) { return vec2(atan(d.x, -d.z) / (2.0 * PI) + 0.5, 1.0 - acos(clamp(d.y, -1.0, 1.0)) / PI); }\n"

// GGX importance sampling around n, shared by the precomputation passes.
#define PELMOX_GGX_SAMPLING                                                                               \
    "float radicalInverse(uint bits) {\n"                                                                \
    "    bits = (bits << 16u) | (bits >> 16u);\n"                                                        \
    "    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);\n"                          \
    "    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);\n"                          \
    "    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);\n"                          \
    "    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);\n"                          \
    "    return float(bits) * 2.3283064365386963e-10;\n"                                                 \
    "}\n"                                                                                                \
    "vec2 hammersley(int i, int n) { return vec2(float(i) / float(n), radicalInverse(uint(i))); }\n"     \
    "mat3 basisAround(vec3 n) {\n"                                                                       \
    "    vec3 up = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);\n"                      \
    "    vec3 t = normalize(cross(up, n));\n"                                                            \
    "    return mat3(t, cross(n, t), n);\n"                                                              \
    "}\n"                                                                                                \
    "vec3 sampleGgx(vec2 xi, mat3 basis, float roughness) {\n"                                           \
    "    float a = roughness * roughness;\n"                                                             \
    "    float phi = 2.0 * PI * xi.x;\n"                                                                 \
    "    float cosTheta = sqrt((1.0 - xi.y) / (1.0 + (a * a - 1.0) * xi.y));\n"                          \
    "    float sinTheta = sqrt(1.0 - cosTheta * cosTheta);\n"                                            \
    "    return normalize(basis * vec3(cos(phi) * sinTheta, sin(phi) * sinTheta, cosTheta));\n"          \
    "}\n"                                                                                                \
    "float ggx(float nDotH, float roughness) {\n"                                                        \
    "    float a2 = roughness * roughness * roughness * roughness;\n"                                    \
    "    float d = nDotH * nDotH * (a2 - 1.0) + 1.0;\n"                                                  \
    "    return a2 / (PI * d * d);\n"                                                                    \
    "}\n"

// View-space positions under u_projection, whose clip x and y depend only on their own axis and on z
// (perspective or orthographic): no inverse matrix per lookup. Needs sceneDepth(uv), the view-space z
// seen at a window position, and depthTexel(), the size of a texel of what it looks up, declared
// before. viewNormal takes the nearer neighbour on each axis, so that silhouettes do not bend the
// normal.
#define PELMOX_VIEW_POSITION                                                                              \
    "vec3 viewPosition(vec2 uv) {\n"                                                                     \
    "    float z = sceneDepth(uv);\n"                                                                    \
    "    float w = u_projection[2][3] * z + u_projection[3][3];\n"                                       \
    "    vec2 xy = (uv * 2.0 - 1.0) * w - vec2(u_projection[2][0], u_projection[2][1]) * z\n"            \
    "              - vec2(u_projection[3][0], u_projection[3][1]);\n"                                    \
    "    return vec3(xy / vec2(u_projection[0][0], u_projection[1][1]), z);\n"                           \
    "}\n"                                                                                                \
    "vec2 windowPosition(vec3 p) {\n"                                                                    \
    "    vec2 clip = vec2(u_projection[0][0], u_projection[1][1]) * p.xy\n"                              \
    "                + vec2(u_projection[2][0], u_projection[2][1]) * p.z + vec2(u_projection[3][0], u_projection[3][1]);\n" \
    "    return clip / (u_projection[2][3] * p.z + u_projection[3][3]) * 0.5 + 0.5;\n"                   \
    "}\n"                                                                                                \
    "vec3 viewNormal(vec2 uv, vec3 p) {\n"                                                               \
    "    vec2 texel = depthTexel();\n"                                                                   \
    "    vec3 right = viewPosition(uv + vec2(texel.x, 0.0)) - p;\n"                                      \
    "    vec3 left = p - viewPosition(uv - vec2(texel.x, 0.0));\n"                                       \
    "    vec3 up = viewPosition(uv + vec2(0.0, texel.y)) - p;\n"                                         \
    "    vec3 down = p - viewPosition(uv - vec2(0.0, texel.y));\n"                                       \
    "    return normalize(cross(abs(right.z) < abs(left.z) ? right : left, abs(up.z) < abs(down.z) ? up : down));\n" \
    "}\n"

// The view-space z of a window depth (0 near, 1 far) under u_projection.
#define PELMOX_VIEW_DEPTH                                                                                 \
    "uniform mat4 u_projection;\n"                                                                       \
    "float viewDepth(float depth) {\n"                                                                   \
    "    float z = depth * 2.0 - 1.0;\n"                                                                 \
    "    return (u_projection[3][2] - z * u_projection[3][3]) / (z * u_projection[2][3] - u_projection[2][2]);\n" \
    "}\n"

// View-space positions from the resolved depth (u_depth).
#define PELMOX_VIEW_FROM_DEPTH                                                                            \
    "uniform sampler2D u_depth;\n" PELMOX_VIEW_DEPTH                                                     \
    "float sceneDepth(vec2 uv) { return viewDepth(texture(u_depth, uv).r); }\n"                          \
    "vec2 depthTexel() { return 1.0 / vec2(textureSize(u_depth, 0)); }\n" PELMOX_VIEW_POSITION

// The exposure that scales the image: u_exposure, times the adapted exposure with ADAPTED_EXPOSURE,
// which the vertex stage reads (fullscreenVertex) rather than every fragment.
#define PELMOX_EXPOSURE                                                                                   \
    "#ifdef ADAPTED_EXPOSURE\n"                                                                           \
    "flat in float v_exposure;\n"                                                                         \
    "float exposure() { return v_exposure; }\n"                                                           \
    "#else\n"                                                                                             \
    "uniform float u_exposure;\n"                                                                         \
    "float exposure() { return u_exposure; }\n"                                                           \
    "#endif\n"

// One of the frame's images (u_scene) read by texel: sceneTexel(p, i) is one of its samples (the i-th,
// wrapping), scenePixel(p) the mean of its samples, sceneSize() its size. In the single-sampled form the
// image is a plain 2D texture, in the multisampled form a 2D multisample texture of u_sceneSamples, in
// the four-sample form one of four samples: a software rasteriser runs a loop of a uniform count
// as a loop, with its bookkeeping in every fragment, where four fetches written out share their work.
#define PELMOX_SCENE_SINGLE_SAMPLED                                                                       \
    "uniform sampler2D u_scene;\n"                                                                       \
    "ivec2 sceneSize() { return textureSize(u_scene, 0); }\n"                                            \
    "vec4 sceneTexel(ivec2 p, int i) { return texelFetch(u_scene, p, 0); }\n"                            \
    "vec4 scenePixel(ivec2 p) { return texelFetch(u_scene, p, 0); }\n"
#define PELMOX_SCENE_MULTISAMPLED                                                                         \
    "uniform sampler2DMS u_scene;\n"                                                                     \
    "uniform int u_sceneSamples;\n"                                                                      \
    "ivec2 sceneSize() { return textureSize(u_scene); }\n"                                               \
    "vec4 sceneTexel(ivec2 p, int i) { return texelFetch(u_scene, p, i % u_sceneSamples); }\n"           \
    "vec4 scenePixel(ivec2 p) {\n"                                                                       \
    "    vec4 sum = vec4(0.0);\n"                                                                        \
    "    for (int i = 0; i < u_sceneSamples; ++i)\n"                                                     \
    "        sum += texelFetch(u_scene, p, i);\n"                                                        \
    "    return sum / float(u_sceneSamples);\n"                                                          \
    "}\n"
#define PELMOX_SCENE_FOUR_SAMPLES                                                                         \
    "uniform sampler2DMS u_scene;\n"                                                                     \
    "ivec2 sceneSize() { return textureSize(u_scene); }\n"                                               \
    "vec4 sceneTexel(ivec2 p, int i) { return texelFetch(u_scene, p, i & 3); }\n"                        \
    "vec4 scenePixel(ivec2 p) {\n"                                                                       \
    "    vec4 sum = texelFetch(u_scene, p, 0) + texelFetch(u_scene, p, 1);\n"                            \
    "    return (sum + texelFetch(u_scene, p, 2) + texelFetch(u_scene, p, 3)) * 0.25;\n"                 \
    "}\n"
// The three forms of a program whose body reads the image through those functions.
#define PELMOX_SCENE_READING(body)                                                                        \
    {"#version 330 core\n" PELMOX_SCENE_SINGLE_SAMPLED body,                                             \
     "#version 330 core\n" PELMOX_SCENE_MULTISAMPLED body,                                               \
     "#version 330 core\n" PELMOX_SCENE_FOUR_SAMPLES body}

const char *const surfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_tangent;
layout(location = 3) in vec2 a_texcoord;
layout(location = 4) in vec3 a_color;

uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;

// Each output is set up per triangle and interpolated per fragment: only what the variant reads.
out vec3 v_worldPosition;
#if SHADER_MODIFIERS
out vec3 v_modelPosition;
#endif
out vec3 v_normal;
#if NORMAL_MAP
out vec4 v_tangent;
#endif
out vec2 v_texcoord;
#if VERTEX_COLORS
out vec3 v_color;
#endif
#if SHADOW_LIGHT >= 0
uniform mat4 u_shadowMatrix[4];
uniform float u_cascadeTexelWorld[4];
uniform float u_shadowSoftness; // kernel radius in texels
// Where the point, moved off its surface by the cascade's filter reach, falls in each cascade's map
// (the sun's projection is parallel: these interpolate exactly).
out vec3 v_shadowCoord[CASCADE_COUNT];
#endif

struct GeometryStage { vec4 position; vec3 normal; vec4 tangent; vec2 texcoord; };
//@geometry-globals

void main()
{
    GeometryStage _geometry = GeometryStage(vec4(a_position, 1.0), a_normal, a_tangent, a_texcoord);
    {
//@geometry-body
    }
    vec4 world = u_model * _geometry.position;
    v_worldPosition = world.xyz;
#if SHADER_MODIFIERS
    v_modelPosition = _geometry.position.xyz;
#endif
    v_normal = u_normalMatrix * _geometry.normal;
#if NORMAL_MAP
    v_tangent = vec4(mat3(u_model) * _geometry.tangent.xyz, _geometry.tangent.w);
#endif
    v_texcoord = _geometry.texcoord;
#if VERTEX_COLORS
    v_color = a_color;
#endif
    gl_Position = u_viewProjection * world;
#if SHADOW_LIGHT >= 0
    vec3 normal = normalize(v_normal);
    for (int i = 0; i < CASCADE_COUNT; ++i) {
        float reach = u_cascadeTexelWorld[i] * (1.5 + u_shadowSoftness);
        vec4 p = u_shadowMatrix[i] * vec4(world.xyz + normal * reach, 1.0);
        v_shadowCoord[i] = p.xyz / p.w;
    }
#endif
}
)";

// The variant's #defines (SurfaceVariant) follow the #version line of both surface sources: *_MAP
// when the property has an image, CONSTANT_LIGHTING, ALPHA_TEST, LIGHTS (a LIGHT(index, kind) per
// light), SHADOW_LIGHT and CASCADE_COUNT, ENVIRONMENT, REFLECTANCE and VERTEX_COLORS; the program cache adds
// SHADER_MODIFIERS where it splices modifiers in (the model position reaches the fragment stage only for them).
const char *const surfaceFragment = R"(#version 330 core
in vec3 v_worldPosition;
#if SHADER_MODIFIERS
in vec3 v_modelPosition;
#endif
in vec3 v_normal;
#if NORMAL_MAP
in vec4 v_tangent;
#endif
in vec2 v_texcoord;
#if VERTEX_COLORS
in vec3 v_color;
#endif
layout(location = 0) out vec4 fragColor;
// What the surface reflects of the light from the mirror direction (rgb) and its roughness (a);
// nothing for blended and unlit surfaces.
layout(location = 1) out vec4 fragReflectance;

const float PI = 3.14159265359;
const int maxLights = 8;

struct Property { vec4 factor; mat4 transform; };
uniform Property u_diffuse;
uniform Property u_normal;
uniform Property u_roughness;
uniform Property u_metalness;
uniform Property u_ambientOcclusion;
uniform Property u_emission;
uniform Property u_transparent;
uniform sampler2D u_diffuseMap;
uniform sampler2D u_normalMap;
uniform sampler2D u_roughnessMap;
uniform sampler2D u_metalnessMap;
uniform sampler2D u_ambientOcclusionMap;
uniform sampler2D u_emissionMap;
uniform sampler2D u_transparentMap;

uniform bool u_doubleSided;
uniform bool u_opaquePass;
uniform float u_materialAlpha;
uniform float u_nodeOpacity;

uniform vec3 u_cameraPosition;

uniform vec3 u_lightRadiance[maxLights];
uniform vec3 u_lightPosition[maxLights];
uniform vec3 u_lightDirection[maxLights]; // where it shines
uniform vec2 u_lightSpotCos[maxLights];   // inner, outer
uniform vec3 u_ambientLight;

uniform sampler2DArrayShadow u_shadowMap;        // filtered between texels
uniform sampler2DArrayShadow u_shadowMapNearest; // the same map by its nearest texel
uniform float u_cascadeEnd[4];
uniform float u_shadowSoftness; // kernel radius in texels
uniform float u_shadowTexel;
uniform vec4 u_shadowColor;

uniform samplerCube u_irradianceMap;
uniform samplerCube u_prefilteredMap;
uniform sampler2D u_brdfLut;
uniform float u_prefilteredLevels;
uniform float u_environmentIntensity;

struct SurfaceStage {
    vec4 diffuse;
    vec3 normal;
    float roughness;
    float metalness;
    float ambientOcclusion;
    vec3 emission;
    float transparent;
};
struct OutputStage { vec4 color; };
vec3 _worldPosition;
vec3 _modelPosition;
//@fragment-globals

const vec2 poisson[12] = vec2[](
    vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457), vec2(-0.203, 0.621),
    vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893),
    vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));

vec2 propertyUv(Property p) { return (p.transform * vec4(v_texcoord, 0.0, 1.0)).xy; }

// hasMap is one of the variant's constants: the other side is compiled out.
vec4 sampleProperty(Property p, sampler2D map, bool hasMap)
{
    return hasMap ? p.factor * texture(map, propertyUv(p)) : p.factor;
}

vec3 surfaceNormal()
{
    vec3 n = normalize(v_normal);
    if (u_doubleSided && !gl_FrontFacing)
        n = -n;
#if NORMAL_MAP
    if (dot(v_tangent.xyz, v_tangent.xyz) < 1e-10)
        return n;
    vec3 t = normalize(v_tangent.xyz - n * dot(n, v_tangent.xyz));
    vec3 b = cross(n, t) * (v_tangent.w < 0.0 ? -1.0 : 1.0);
    vec3 m = texture(u_normalMap, propertyUv(u_normal)).xyz * 2.0 - 1.0;
    m.xy *= u_normal.factor.x;
    n = normalize(mat3(t, b, n) * m);
#endif
    return n;
}

#if SHADOW_LIGHT >= 0
in vec3 v_shadowCoord[CASCADE_COUNT];
uniform mat4 u_view;

float shadowVisibility()
{
    // The distance in front of the eye, from the world position: one interpolated input less.
    float viewDepth = -dot(vec4(u_view[0][2], u_view[1][2], u_view[2][2], u_view[3][2]), vec4(v_worldPosition, 1.0));
    // The cascade picked by constant indices: indexing by a per-fragment value gathers every element
    // lane by lane on a software rasteriser.
    int cascade = CASCADE_COUNT - 1;
    vec3 c = v_shadowCoord[CASCADE_COUNT - 1];
    for (int i = CASCADE_COUNT - 2; i >= 0; --i)
        if (viewDepth < u_cascadeEnd[i]) {
            cascade = i;
            c = v_shadowCoord[i];
        }
    if (c.z >= 1.0 || any(lessThan(c.xy, vec2(0.0))) || any(greaterThan(c.xy, vec2(1.0))))
        return 1.0;
    // Four single-texel taps over a kernel half a texel wider first (a quarter of the reads of
    // filtered taps, reaching as far as they do): where they agree, the point is wholly lit or shadowed.
    float ring = 0.0;
    for (int i = 0; i < 4; ++i)
        ring += texture(u_shadowMapNearest, vec4(c.xy + poisson[i * 3] * (u_shadowSoftness + 0.5) * u_shadowTexel, float(cascade), c.z));
    // Elsewhere the whole kernel, filtered, three taps a step. A loop of per-fragment length rather
    // than a branch: a software rasteriser runs both sides of a branch, but a loop's later steps only
    // while some of its fragments go on (its first step runs in any case).
    int steps = ring == 0.0 || ring == 4.0 ? 0 : 4;
    float sum = 0.0;
    for (int k = 0; k < steps; ++k)
        sum += texture(u_shadowMap, vec4(c.xy + poisson[k * 3] * u_shadowSoftness * u_shadowTexel, float(cascade), c.z))
               + texture(u_shadowMap, vec4(c.xy + poisson[k * 3 + 1] * u_shadowSoftness * u_shadowTexel, float(cascade), c.z))
               + texture(u_shadowMap, vec4(c.xy + poisson[k * 3 + 2] * u_shadowSoftness * u_shadowTexel, float(cascade), c.z));
    return steps == 0 ? ring / 4.0 : sum / 12.0;
}
#endif

// (1 - x)^5 by multiplication: pow is an exp2 and a log2 on a software rasteriser.
float schlickWeight(float x)
{
    float m = 1.0 - x;
    float m2 = m * m;
    return m2 * m2 * m;
}

vec3 fresnelSchlick(float cosTheta, vec3 f0) { return f0 + (1.0 - f0) * schlickWeight(cosTheta); }

float distributionGgx(float nDotH, float roughness)
{
    float a2 = roughness * roughness * roughness * roughness;
    float d = nDotH * nDotH * (a2 - 1.0) + 1.0;
    return a2 / (PI * d * d);
}

float geometrySmith(float nDotV, float nDotL, float roughness)
{
    float k = (roughness + 1.0) * (roughness + 1.0) / 8.0;
    return nDotV / (nDotV * (1.0 - k) + k) * nDotL / (nDotL * (1.0 - k) + k);
}

struct Shading {
    vec3 n;
    vec3 v;
    float nDotV;
    float roughness;
    float metalness;
    vec3 albedo;
    vec3 f0;
};

// Adds one light's diffuse and specular reflection; kind: 0 directional, 1 omni, 2 spot (a constant
// of the variant).
void addLight(Shading s, int i, int kind, inout vec3 diffuse, inout vec3 specular)
{
    vec3 radiance = u_lightRadiance[i];
    vec3 l;
    if (kind == 0) {
        l = -u_lightDirection[i];
    } else {
        vec3 d = u_lightPosition[i] - v_worldPosition;
        float distance2 = max(dot(d, d), 1e-4);
        l = d * inversesqrt(distance2);
        radiance /= distance2;
        if (kind == 2)
            radiance *= smoothstep(u_lightSpotCos[i].y, u_lightSpotCos[i].x, dot(-l, u_lightDirection[i]));
    }
    float nDotL = dot(s.n, l);
    if (nDotL <= 0.0)
        return;
#if SHADOW_LIGHT >= 0
    if (i == SHADOW_LIGHT)
        radiance *= mix(vec3(1.0), u_shadowColor.rgb, u_shadowColor.a * (1.0 - shadowVisibility()));
#endif
    vec3 h = normalize(s.v + l);
    vec3 f = fresnelSchlick(max(dot(h, s.v), 0.0), s.f0);
    vec3 kd = (1.0 - f) * (1.0 - s.metalness);
    diffuse += kd * s.albedo / PI * radiance * nDotL;
    specular += distributionGgx(max(dot(s.n, h), 0.0), s.roughness) * geometrySmith(s.nDotV, nDotL, s.roughness) * f
                / (4.0 * s.nDotV * nDotL + 1e-4) * radiance * nDotL;
}

// Diffuse and specular light reflected towards the viewer, without the albedo's alpha, and the
// share of the light from the mirror direction that it reflects.
void shade(SurfaceStage surface, out vec3 diffuse, out vec3 specular, out vec3 reflectance)
{
    Shading s;
    s.n = surface.normal;
    s.v = normalize(u_cameraPosition - v_worldPosition);
    s.nDotV = max(dot(s.n, s.v), 1e-4);
    s.roughness = clamp(surface.roughness, 0.04, 1.0);
    s.metalness = clamp(surface.metalness, 0.0, 1.0);
    s.albedo = surface.diffuse.rgb;
    s.f0 = mix(vec3(0.04), s.albedo, s.metalness);

    diffuse = vec3(0.0);
    specular = vec3(0.0);
#define LIGHT(i, kind) addLight(s, i, kind, diffuse, specular);
    LIGHTS

    vec3 ambientDiffuse = u_ambientLight * s.albedo * (1.0 - s.metalness);
    vec3 ambientSpecular = vec3(0.0);
    vec3 f = s.f0 + (max(vec3(1.0 - s.roughness), s.f0) - s.f0) * schlickWeight(s.nDotV);
    vec2 brdf = texture(u_brdfLut, vec2(s.nDotV, s.roughness)).rg;
    reflectance = (f * brdf.x + brdf.y) * surface.ambientOcclusion;
#ifdef ENVIRONMENT
    vec3 kd = (1.0 - f) * (1.0 - s.metalness);
    ambientDiffuse += kd * s.albedo * texture(u_irradianceMap, s.n).rgb * u_environmentIntensity;
    vec3 r = reflect(-s.v, s.n);
    vec3 prefiltered = textureLod(u_prefilteredMap, r, s.roughness * (u_prefilteredLevels - 1.0)).rgb;
    ambientSpecular = prefiltered * (f * brdf.x + brdf.y) * u_environmentIntensity;
#endif
    diffuse += ambientDiffuse * surface.ambientOcclusion;
    specular += ambientSpecular * surface.ambientOcclusion;
}

void main()
{
    _worldPosition = v_worldPosition;
#if SHADER_MODIFIERS
    _modelPosition = v_modelPosition;
#endif
    SurfaceStage _surface;
    _surface.diffuse = sampleProperty(u_diffuse, u_diffuseMap, DIFFUSE_MAP != 0);
#if VERTEX_COLORS
    _surface.diffuse.rgb *= v_color;
#endif
    _surface.normal = surfaceNormal();
    _surface.roughness = sampleProperty(u_roughness, u_roughnessMap, ROUGHNESS_MAP != 0).r;
    _surface.metalness = sampleProperty(u_metalness, u_metalnessMap, METALNESS_MAP != 0).r;
    _surface.ambientOcclusion = sampleProperty(u_ambientOcclusion, u_ambientOcclusionMap, OCCLUSION_MAP != 0).r;
    _surface.emission = sampleProperty(u_emission, u_emissionMap, EMISSION_MAP != 0).rgb;
    _surface.transparent = sampleProperty(u_transparent, u_transparentMap, TRANSPARENT_MAP != 0).a;
    {
//@surface-body
    }
    float alpha = clamp(_surface.diffuse.a * _surface.transparent * u_materialAlpha, 0.0, 1.0);
#ifdef ALPHA_TEST
    if (alpha < 0.5)
        discard;
#endif
    if (u_opaquePass)
        alpha = 1.0;
    OutputStage _output;
    vec3 reflectance = vec3(0.0);
#ifdef CONSTANT_LIGHTING
    _output.color = vec4(_surface.diffuse.rgb * alpha + _surface.emission, alpha);
#else
    vec3 diffuse;
    vec3 specular;
    shade(_surface, diffuse, specular, reflectance);
    _output.color = vec4(diffuse * alpha + specular + _surface.emission, alpha);
#endif
#ifdef REFLECTANCE
    fragReflectance = u_opaquePass ? vec4(reflectance, clamp(_surface.roughness, 0.04, 1.0)) : vec4(0.0);
#endif
    {
//@fragment-body
    }
    fragColor = _output.color * u_nodeOpacity;
    if (u_opaquePass)
        fragColor.a = 1.0; // covers the background, whatever the modifiers made of alpha
}
)";

const char *const depthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
void main() { gl_Position = u_viewProjection * u_model * vec4(a_position, 1.0); }
)";

const char *const depthFragment = R"(#version 330 core
void main() {}
)";

const char *const fullscreenVertex = R"(#version 330 core
out vec2 v_clip;
#ifdef ADAPTED_EXPOSURE
uniform float u_exposure;
uniform sampler2D u_adaptedExposure; // b: factor of u_exposure
flat out float v_exposure;
#endif
void main()
{
    v_clip = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(v_clip, 1.0, 1.0);
#ifdef ADAPTED_EXPOSURE
    v_exposure = u_exposure * texelFetch(u_adaptedExposure, ivec2(0), 0).b;
#endif
}
)";

const char *const scaledFrameVertex = R"(#version 330 core
out vec2 v_uv;
void main()
{
    v_uv = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(v_uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char *const scaledFrameFragment = R"(#version 330 core
in vec2 v_uv;
out vec4 fragColor;
uniform sampler2D u_frame;
void main() { fragColor = texture(u_frame, v_uv); }
)";

const char *const backgroundFragment = "#version 330 core\n" PELMOX_EQUIRECT_UV R"(
in vec2 v_clip;
out vec4 fragColor;
uniform mat4 u_inverseViewProjection;
uniform sampler2D u_image;
uniform float u_intensity;
void main()
{
    vec4 p = u_inverseViewProjection * vec4(v_clip, 1.0, 1.0);
    vec2 uv = equirectUv(normalize(p.xyz / p.w));
    vec2 dx = dFdx(uv);
    vec2 dy = dFdy(uv);
    dx.x -= round(dx.x);
    dy.x -= round(dy.x);
    fragColor = vec4(textureGrad(u_image, uv, dx, dy).rgb * u_intensity, 1.0);
}
)";

const SceneImageSource resolveFragment = PELMOX_SCENE_READING(R"(
out vec4 fragColor;
void main()
{
    vec4 c = scenePixel(ivec2(gl_FragCoord.xy));
#ifdef COVERAGE_DEPTH
    // The far plane where the scene leaves some of the pixel uncovered, the near plane elsewhere.
    gl_FragDepth = c.a < 1.0 ? 1.0 : 0.0;
#endif
    fragColor = c;
}
)");

const SceneImageSource viewDepthFragment = PELMOX_SCENE_READING(PELMOX_VIEW_DEPTH R"(
out vec4 fragColor;
uniform vec2 u_step; // depth texels per target texel
void main()
{
    float depth = sceneTexel(ivec2(floor(gl_FragCoord.xy) * u_step), 0).r;
    fragColor = vec4(depth >= 1.0 ? -3.0e38 : viewDepth(depth));
}
)");

const char *const ambientOcclusionFragment = R"(#version 330 core
uniform sampler2D u_viewDepth;
uniform mat4 u_projection;
uniform vec2 u_viewDepthSize;
// Nearest lookups: interpolating depth across an edge would make surfaces that are not there.
float sceneDepth(vec2 uv)
{
    ivec2 texel = clamp(ivec2(uv * u_viewDepthSize), ivec2(0), ivec2(u_viewDepthSize) - 1);
    return texelFetch(u_viewDepth, texel, 0).r;
}
vec2 depthTexel() { return 1.0 / u_viewDepthSize; }
)" PELMOX_VIEW_POSITION R"(
in vec2 v_clip;
out vec4 fragColor;
uniform float u_radius;
uniform float u_bias;
uniform float u_intensity;
const int sampleCount = 16;
// The sample offsets in units of the radius: for f = (i + 0.5) / 16 and phi = 2.3999632 i (the golden
// angle), the cosine-weighted direction (cos(phi) sqrt(f), sin(phi) sqrt(f), sqrt(1 - f)) reaching
// mix(0.1, 1.0, f * f). Written out: a software rasteriser would otherwise evaluate the sines, cosines
// and roots in every fragment, a quarter of the pass.
const vec3 kernel[sampleCount] = vec3[](
    vec3(0.0178330, 0.0000000, 0.0992902),
    vec3(-0.0243631, 0.0223186, 0.1027274),
    vec3(0.0042151, -0.0480293, 0.1120390),
    vec3(0.0407126, 0.0531023, 0.1264540),
    vec3(-0.0894001, -0.0158136, 0.1451346),
    vec3(0.1020792, -0.0649345, 0.1671607),
    vec3(-0.0411241, 0.1529796, 0.1915092),
    vec3(-0.0939597, -0.1809136, 0.2170236),
    vec3(0.2423660, 0.0885116, 0.2423699),
    vec3(-0.2972139, 0.1226857, 0.2659681),
    vec3(0.1674187, -0.3577644, 0.2858795),
    vec3(0.1433429, 0.4569991, 0.2996054),
    vec3(-0.4965622, -0.2877677, 0.3036899),
    vec3(0.6645274, -0.1460948, 0.2927963),
    vec3(-0.4594457, 0.6535148, 0.2569393),
    vec3(-0.1194835, -0.9220425, 0.1669884));

void main()
{
    vec2 uv = v_clip * 0.5 + 0.5;
    if (sceneDepth(uv) < -1.0e38) {
        fragColor = vec4(1.0);
        return;
    }
    vec3 p = viewPosition(uv);
    vec3 n = viewNormal(uv, p);

    // The kernel turns from pixel to pixel over a 4 x 4 pattern that the blur after it averages away.
    ivec2 cell = ivec2(gl_FragCoord.xy) % 4;
    float turn = float(cell.x * 4 + cell.y) * 0.3926991;
    vec3 side = abs(n.z) < 0.9 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
    vec3 t = normalize(cross(side, n));
    vec3 b = cross(n, t);
    mat3 basis = mat3(t * cos(turn) + b * sin(turn), b * cos(turn) - t * sin(turn), n);

    float occlusion = 0.0;
    for (int i = 0; i < sampleCount; ++i) {
        vec3 q = p + basis * (kernel[i] * u_radius);
        float sceneZ = sceneDepth(windowPosition(q));
        float range = smoothstep(0.0, 1.0, u_radius / max(abs(p.z - sceneZ), 1e-5));
        occlusion += (sceneZ >= q.z + u_bias ? 1.0 : 0.0) * range;
    }
    fragColor = vec4(clamp(1.0 - u_intensity * occlusion / float(sampleCount), 0.0, 1.0));
}
)";

const char *const occlusionBlurFragment = R"(#version 330 core
uniform sampler2D u_occlusion;
out vec4 fragColor;
void main()
{
    // The mean of the four diagonal neighbours: a bilinear lookup of the result then equals the mean
    // of four bilinear lookups an occlusion texel apart, once per occlusion texel.
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(u_occlusion, 0) - 1;
    float sum = texelFetch(u_occlusion, clamp(p + ivec2(-1, -1), ivec2(0), last), 0).r
                + texelFetch(u_occlusion, clamp(p + ivec2(1, -1), ivec2(0), last), 0).r
                + texelFetch(u_occlusion, clamp(p + ivec2(-1, 1), ivec2(0), last), 0).r
                + texelFetch(u_occlusion, clamp(p + ivec2(1, 1), ivec2(0), last), 0).r;
    fragColor = vec4(sum * 0.25);
}
)";

const char *const reflectionMarchFragment = "#version 330 core\n" PELMOX_VIEW_FROM_DEPTH R"(
in vec2 v_clip;
out vec4 fragColor;
uniform sampler2D u_color;
uniform sampler2D u_reflectance;
uniform mat3 u_viewToWorld;
uniform bool u_hasEnvironment;
uniform samplerCube u_prefilteredMap;
uniform float u_prefilteredLevels;
uniform float u_environmentIntensity;
uniform float u_maxRoughness;
const int steps = 32;
const int refinements = 5;

void main()
{
    vec2 uv = v_clip * 0.5 + 0.5;
    vec4 surface = texture(u_reflectance, uv);
    float roughness = surface.a;
    if (texture(u_depth, uv).r >= 1.0 || roughness > u_maxRoughness || max(surface.r, max(surface.g, surface.b)) < 0.005) {
        fragColor = vec4(0.0);
        return;
    }
    vec3 p = viewPosition(uv);
    vec3 n = viewNormal(uv, p);
    vec3 v = normalize(p);
    // Rough surfaces scatter the ray over a 4 x 4 pattern that the apply pass blurs.
    ivec2 cell = ivec2(gl_FragCoord.xy) % 4;
    vec3 scatter = vec3(float(cell.x) - 1.5, float(cell.y) - 1.5, float((cell.x + 2 * cell.y) % 4) - 1.5) / 1.5;
    vec3 r = normalize(reflect(v, n) + scatter * roughness * roughness);
    if (dot(r, n) <= 0.0)
        r = reflect(v, n);

    // March on screen, with depth interpolated in perspective, up to four times the surface's distance
    // or to just before the near plane.
    float nearPlane = -viewDepth(0.0);
    float reach = 4.0 * length(p) + 1.0;
    if (r.z > 0.0)
        reach = min(reach, (-nearPlane - p.z) / r.z * 0.99);
    vec3 q = p + r * reach;
    vec4 h0 = u_projection * vec4(p, 1.0);
    vec4 h1 = u_projection * vec4(q, 1.0);
    float k0 = 1.0 / h0.w, k1 = 1.0 / h1.w;
    vec2 s0 = h0.xy * k0 * 0.5 + 0.5, s1 = h1.xy * k1 * 0.5 + 0.5;
    float z0 = p.z * k0, z1 = q.z * k1;

    float jitter = float((cell.x * 4 + cell.y) * 7 % 16) / 16.0;
    float previous = 0.0;
    float hit = -1.0;
    for (int i = 1; i <= steps; ++i) {
        float f = (float(i) - jitter) / float(steps);
        f *= f; // denser near the surface
        vec2 s = mix(s0, s1, f);
        if (any(lessThan(s, vec2(0.0))) || any(greaterThan(s, vec2(1.0))))
            break;
        float rayZ = mix(z0, z1, f) / mix(k0, k1, f);
        float sceneZ = sceneDepth(s);
        float previousZ = mix(z0, z1, previous) / mix(k0, k1, previous);
        float thickness = abs(rayZ - previousZ) + 0.02 * abs(rayZ);
        if (rayZ < sceneZ && sceneZ - rayZ < thickness) {
            hit = f;
            break;
        }
        previous = f;
    }
    if (hit < 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    float a = previous, b = hit;
    for (int i = 0; i < refinements; ++i) {
        float m = 0.5 * (a + b);
        float rayZ = mix(z0, z1, m) / mix(k0, k1, m);
        if (rayZ < sceneDepth(mix(s0, s1, m)))
            b = m;
        else
            a = m;
    }
    vec2 s = mix(s0, s1, b);
    if (texture(u_depth, s).r >= 1.0) {
        fragColor = vec4(0.0);
        return;
    }
    vec2 edge = smoothstep(vec2(0.0), vec2(0.08), s) * (1.0 - smoothstep(vec2(0.92), vec2(1.0), s));
    float confidence = edge.x * edge.y * (1.0 - smoothstep(0.6, 1.0, b))
                       * (1.0 - smoothstep(u_maxRoughness * 0.5, u_maxRoughness, roughness));
    vec3 environment = vec3(0.0);
    if (u_hasEnvironment)
        environment = textureLod(u_prefilteredMap, u_viewToWorld * r, roughness * (u_prefilteredLevels - 1.0)).rgb
                      * u_environmentIntensity;
    fragColor = vec4((max(texture(u_color, s).rgb, vec3(0.0)) - environment) * confidence, 1.0);
}
)";

const SceneImageSource luminanceFragment = PELMOX_SCENE_READING(R"(
out vec4 fragColor;
void main()
{
    // The image's 64 x 64 cells, row by row, lie in rows of 512 target texels.
    int index = int(gl_FragCoord.y) * 512 + int(gl_FragCoord.x);
    vec2 uv = (vec2(float(index % 64), float(index / 64)) + 0.5) / 64.0;
    // Four points a quarter of a cell from its centre, each the mean of 2 x 2 texels, one sample of
    // each taken in turn.
    ivec2 size = sceneSize();
    vec2 cell = vec2(size) / 64.0;
    vec2 centre = uv * vec2(size);
    float sum = 0.0;
    for (int y = -1; y <= 1; y += 2)
        for (int x = -1; x <= 1; x += 2) {
            ivec2 p = clamp(ivec2(centre + vec2(x, y) * 0.25 * cell - 0.5), ivec2(0), size - 2);
            vec3 c = (sceneTexel(p, 0).rgb + sceneTexel(p + ivec2(1, 0), 1).rgb + sceneTexel(p + ivec2(0, 1), 2).rgb
                      + sceneTexel(p + ivec2(1, 1), 3).rgb) * 0.25;
            sum += log2(max(dot(c, vec3(0.2126, 0.7152, 0.0722)), 1e-5));
        }
    fragColor = vec4(sum / 4.0);
}
)");

const SceneImageSource bloomBrightFragment = PELMOX_SCENE_READING(PELMOX_EXPOSURE R"(
out vec4 fragColor;
uniform float u_threshold;
uniform vec2 u_step; // source texels per target texel
void main()
{
    // The 4 x 4 source texels of a quarter-size texel, one sample of each, the samples taken in turn:
    // a straight edge across the block is averaged over every sample, and the blur softens the rest.
    ivec2 origin = ivec2(floor(gl_FragCoord.xy) * u_step);
    ivec2 last = sceneSize() - 1;
    vec3 c = vec3(0.0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            c += sceneTexel(min(origin + ivec2(x, y), last), x + y).rgb;
    fragColor = vec4(max(c / 16.0 * exposure() - vec3(u_threshold), 0.0), 1.0);
}
)");

const char *const bloomBlurFragment = R"(#version 330 core
in vec2 v_clip;
out vec4 fragColor;
uniform sampler2D u_source;
uniform vec2 u_step;  // one texel along the blur's direction
uniform int u_reach;  // texels on either side
// For the Gaussian g(i) = exp(-i * i / (2 sigma^2)): g(1) / g(0), and the factor by which the ratio of
// neighbouring taps shrinks from one tap to the next (BloomPass). The taps follow by multiplication:
// an exp per tap is a long polynomial in every fragment of a software rasteriser.
uniform vec2 u_falloff;
uniform float u_normalisation; // 1 / the sum of the weights
void main()
{
    vec2 uv = v_clip * 0.5 + 0.5;
    // Neighbouring taps i and i + 1 are one filtered lookup between the two texels, at the point that
    // weighs them as the kernel does: half the lookups.
    vec3 sum = texture(u_source, uv).rgb;
    float g = 1.0;             // g(i - 1)
    float ratio = u_falloff.x; // g(i) / g(i - 1)
    for (int i = 1; i <= u_reach; i += 2) {
        float w0 = g * ratio;
        ratio *= u_falloff.y;
        g = w0 * ratio;
        ratio *= u_falloff.y;
        float w1 = i < u_reach ? g : 0.0;
        float w = w0 + w1;
        vec2 offset = u_step * ((float(i) * w0 + float(i + 1) * w1) / w);
        sum += (texture(u_source, uv + offset).rgb + texture(u_source, uv - offset).rgb) * w;
    }
    fragColor = vec4(sum * u_normalisation, 1.0);
}
)";

const SceneImageSource toneMapFragment = PELMOX_SCENE_READING(PELMOX_EXPOSURE R"(
in vec2 v_clip;
out vec4 fragColor;
#ifdef OCCLUSION
uniform sampler2D u_occlusion;
#endif
#ifdef BLOOM
uniform sampler2D u_bloom;
uniform float u_bloomIntensity;
#endif
uniform float u_saturation;
vec3 filmic(vec3 x) { return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0); }
// The sRGB curve from square roots (a fit within a quarter of an 8-bit step): pow is an exp2 and a
// log2 per channel on a software rasteriser.
vec3 encodeSrgb(vec3 c)
{
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    vec3 curve = 0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c;
    return mix(c * 12.92, curve, step(vec3(0.0031308), c));
}
void main()
{
    // The image has the target's size: one texel, no filtering.
    vec3 c = max(scenePixel(ivec2(gl_FragCoord.xy)).rgb, vec3(0.0)) * exposure();
#ifdef OCCLUSION
    c *= texture(u_occlusion, v_clip * 0.5 + 0.5).r;
#endif
#ifdef BLOOM
    c += texture(u_bloom, v_clip * 0.5 + 0.5).rgb * u_bloomIntensity;
#endif
#ifdef TONE_CURVE
    c = filmic(c);
#else
    c = clamp(c, 0.0, 1.0);
#endif
    float luminance = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = clamp(mix(vec3(luminance), c, u_saturation), 0.0, 1.0);
    fragColor = vec4(encodeSrgb(c), 1.0);
}
)");

const char *const cubeFaceVertex = R"(#version 330 core
uniform int u_face;
out vec3 v_direction;
void main()
{
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    if (u_face == 0) v_direction = vec3(1.0, -p.y, -p.x);
    else if (u_face == 1) v_direction = vec3(-1.0, -p.y, p.x);
    else if (u_face == 2) v_direction = vec3(p.x, 1.0, p.y);
    else if (u_face == 3) v_direction = vec3(p.x, -1.0, -p.y);
    else if (u_face == 4) v_direction = vec3(p.x, -p.y, 1.0);
    else v_direction = vec3(-p.x, -p.y, -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char *const prefilterFragment = "#version 330 core\n" PELMOX_EQUIRECT_UV PELMOX_GGX_SAMPLING R"(
in vec3 v_direction;
out vec4 fragColor;
uniform sampler2D u_environment;
uniform float u_texelSolidAngle;
uniform float u_roughness;
uniform bool u_irradiance;
uniform int u_sampleCount;

vec3 environment(vec3 d, float lod) { return textureLod(u_environment, equirectUv(d), max(lod, 0.0)).rgb; }

void main()
{
    vec3 n = normalize(v_direction);
    mat3 basis = basisAround(n);
    vec3 sum = vec3(0.0);
    float weight = 0.0;
    for (int i = 0; i < u_sampleCount; ++i) {
        vec2 xi = hammersley(i, u_sampleCount);
        if (u_irradiance) {
            float phi = 2.0 * PI * xi.x;
            float cosTheta = sqrt(1.0 - xi.y);
            float sinTheta = sqrt(xi.y);
            vec3 l = basis * vec3(cos(phi) * sinTheta, sin(phi) * sinTheta, cosTheta);
            float pdf = max(cosTheta / PI, 1e-4);
            sum += environment(l, 0.5 * log2(1.0 / (float(u_sampleCount) * pdf * u_texelSolidAngle)) + 1.0);
            weight += 1.0;
        } else if (u_roughness <= 0.0) {
            sum = environment(n, 0.0);
            weight = 1.0;
            break;
        } else {
            vec3 h = sampleGgx(xi, basis, u_roughness);
            vec3 l = 2.0 * dot(n, h) * h - n;
            float nDotL = dot(n, l);
            if (nDotL <= 0.0)
                continue;
            float pdf = max(ggx(max(dot(n, h), 0.0), u_roughness) / 4.0, 1e-4);
            float lod = 0.5 * log2(1.0 / (float(u_sampleCount) * pdf * u_texelSolidAngle)) + 1.0;
            sum += environment(l, lod) * nDotL;
            weight += nDotL;
        }
    }
    fragColor = vec4(sum / max(weight, 1e-4), 1.0);
}
)";

const char *const brdfLutFragment = "#version 330 core\n"
                                    "const float PI = 3.14159265359;\n" PELMOX_GGX_SAMPLING R"(
in vec2 v_clip;
out vec4 fragColor;
void main()
{
    vec2 uv = v_clip * 0.5 + 0.5;
    float nDotV = max(uv.x, 1e-3);
    float roughness = max(uv.y, 1e-3);
    vec3 v = vec3(sqrt(1.0 - nDotV * nDotV), 0.0, nDotV);
    mat3 basis = mat3(1.0);
    float k = roughness * roughness / 2.0;
    const int count = 1024;
    vec2 sum = vec2(0.0);
    for (int i = 0; i < count; ++i) {
        vec3 h = sampleGgx(hammersley(i, count), basis, roughness);
        vec3 l = 2.0 * dot(v, h) * h - v;
        float nDotL = l.z;
        if (nDotL <= 0.0)
            continue;
        float nDotH = max(h.z, 0.0);
        float vDotH = max(dot(v, h), 0.0);
        float g = nDotV / (nDotV * (1.0 - k) + k) * nDotL / (nDotL * (1.0 - k) + k);
        float visibility = g * vDotH / (nDotH * nDotV);
        float fc = pow(1.0 - vDotH, 5.0);
        sum += vec2((1.0 - fc) * visibility, fc * visibility);
    }
    fragColor = vec4(sum / float(count), 0.0, 1.0);
}
)";

} // namespace scene::render::shaders
