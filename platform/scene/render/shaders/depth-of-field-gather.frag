#version 330 core
in vec2 v_clip;
out vec4 fragColor;
uniform sampler2D u_prepared;
uniform vec3 u_samples[81]; // 1 + 8 (1 + 2 + ... + maxRings)
uniform int u_sampleCount;
uniform float u_maxRadius;
void main()
{
    vec2 texel = 1.0 / vec2(textureSize(u_prepared, 0));
    vec2 uv = v_clip * 0.5 + 0.5;
    vec4 centre = texture(u_prepared, uv);
    float centreRadius = abs(centre.a);
    vec3 sum = vec3(0.0);
    float weight = 0.0;
    float nearer = 0.0;
    for (int i = 0; i < u_sampleCount; ++i) {
        vec3 s = u_samples[i];
        vec4 colour = textureLod(u_prepared, uv + s.xy * u_maxRadius * texel, 0.0);
        float radius = colour.a > centre.a ? min(abs(colour.a), centreRadius) : abs(colour.a);
        float w = clamp(radius - s.z * u_maxRadius + 1.0, 0.0, 1.0);
        sum += colour.rgb * w;
        weight += w;
        if (colour.a < centre.a - 1.0)
            nearer += w;
    }
    fragColor = vec4(sum / weight, clamp(2.0 * nearer / weight, 0.0, 1.0));
}
