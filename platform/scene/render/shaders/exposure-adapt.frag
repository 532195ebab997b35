#version 330 core
out vec4 fragColor;
uniform sampler2D u_luminance;
uniform sampler2D u_previous;
uniform bool u_restart;
uniform float u_elapsed;      // seconds since the previous state, or since scene time 0
uniform float u_middleGrey;   // log2
uniform vec2 u_exposureRange; // stops
uniform float u_brightening;  // per second
uniform float u_darkening;
// The mean of the luminance cells, summed here in one fragment: a mip chain would be a draw, and a
// wait for it, per level.
float meanLuminance()
{
    ivec2 size = textureSize(u_luminance, 0);
    float sum = 0.0;
    for (int y = 0; y < size.y; ++y) {
        float row = 0.0;
        for (int x = 0; x < size.x; ++x)
            row += texelFetch(u_luminance, ivec2(x, y), 0).r;
        sum += row;
    }
    return sum / float(size.x * size.y);
}

void main()
{
    float target = clamp(meanLuminance(), u_middleGrey - u_exposureRange.y, u_middleGrey - u_exposureRange.x);
    float previous = u_restart ? u_middleGrey : texelFetch(u_previous, ivec2(0), 0).r;
    float rate = target > previous ? u_brightening : u_darkening;
    float adapted = mix(target, previous, exp(-max(rate, 0.0) * u_elapsed)); // previous itself after no time
    float exposure = exp2(clamp(u_middleGrey - adapted, u_exposureRange.x, u_exposureRange.y));
    fragColor = vec4(adapted, target, exposure, 1.0);
}
