#version 330 core
#include "equirect-uv.glsl"

in vec2 v_clip;
out vec4 fragColor;
uniform mat4 u_inverseViewProjection;
uniform sampler2D u_image;
uniform float u_intensity;
void main()
{
    vec4 p = u_inverseViewProjection * vec4(v_clip, 1.0, 1.0);
    vec2 uv = equirectUv(normalize(p.xyz / p.w));
    vec2 dx = dFdx(uv);
    vec2 dy = dFdy(uv);
    dx.x -= round(dx.x);
    dy.x -= round(dy.x);
    fragColor = vec4(textureGrad(u_image, uv, dx, dy).rgb * u_intensity, 1.0);
}
