#version 330 core
uniform sampler2D u_occlusion;
out vec4 fragColor;
void main()
{
    // The mean of the four diagonal neighbours: a bilinear lookup of the result then equals the mean
    // of four bilinear lookups an occlusion texel apart, once per occlusion texel.
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(u_occlusion, 0) - 1;
    float sum = texelFetch(u_occlusion, clamp(p + ivec2(-1, -1), ivec2(0), last), 0).r
                + texelFetch(u_occlusion, clamp(p + ivec2(1, -1), ivec2(0), last), 0).r
                + texelFetch(u_occlusion, clamp(p + ivec2(-1, 1), ivec2(0), last), 0).r
                + texelFetch(u_occlusion, clamp(p + ivec2(1, 1), ivec2(0), last), 0).r;
    fragColor = vec4(sum * 0.25);
}
