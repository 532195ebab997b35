#version 330 core
#include "view-from-depth.glsl"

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
