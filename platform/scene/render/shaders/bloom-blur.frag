#version 330 core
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
