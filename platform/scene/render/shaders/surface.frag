#version 330 core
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
