#version 330 core
//@scene-image
#include "exposure.glsl"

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
