#version 330 core
//@scene-image
#include "depth-to-view.glsl"

out vec4 fragColor;
uniform vec2 u_step; // depth texels per target texel
void main()
{
    float depth = sceneTexel(ivec2(floor(gl_FragCoord.xy) * u_step), 0).r;
    fragColor = vec4(depth >= 1.0 ? -3.0e38 : viewDepth(depth));
}
