#version 330 core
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
#include "view-position.glsl"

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
