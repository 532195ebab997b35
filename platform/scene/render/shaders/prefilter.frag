#version 330 core
#include "equirect-uv.glsl"
#include "ggx-sampling.glsl"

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
