#version 330 core
#include "blur-radius.glsl"
#include "occlusion.glsl"

in vec2 v_clip;
out vec4 fragColor;
uniform sampler2D u_color;
uniform sampler2D u_depth;
void main()
{
    vec2 uv = v_clip * 0.5 + 0.5;
    ivec2 p = ivec2(gl_FragCoord.xy) * 2;
    ivec2 last = textureSize(u_depth, 0) - 1;
    float depth = 1.0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            depth = min(depth, texelFetch(u_depth, min(p + ivec2(x, y), last), 0).r);
    fragColor = vec4(max(texture(u_color, uv).rgb, vec3(0.0)) * occlusion(uv), blurRadius(uv, depth));
}
