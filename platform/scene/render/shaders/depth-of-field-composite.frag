#version 330 core
#include "blur-radius.glsl"
#include "occlusion.glsl"

in vec2 v_clip;
out vec4 fragColor;
uniform sampler2D u_color;
uniform sampler2D u_blurred;
uniform sampler2D u_depth;
void main()
{
    vec2 uv = v_clip * 0.5 + 0.5;
    vec4 blurred = texture(u_blurred, uv);
    float own = smoothstep(0.5, 1.5, abs(blurRadius(uv, texture(u_depth, uv).r)));
    vec3 sharp = texture(u_color, uv).rgb;
    fragColor = vec4(mix(sharp, blurred.rgb / max(occlusion(uv), 1e-3), max(own, blurred.a)), 1.0);
}
