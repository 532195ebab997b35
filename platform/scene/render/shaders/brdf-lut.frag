#version 330 core
const float PI = 3.14159265359;
#include "ggx-sampling.glsl"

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
