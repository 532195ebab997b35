#version 330 core
//@scene-image
#include "exposure.glsl"

in vec2 v_clip;
out vec4 fragColor;
#ifdef OCCLUSION
uniform sampler2D u_occlusion;
#endif
#ifdef BLOOM
uniform sampler2D u_bloom;
uniform float u_bloomIntensity;
#endif
uniform float u_saturation;
vec3 filmic(vec3 x) { return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0); }
// The sRGB curve from square roots (a fit within a quarter of an 8-bit step): pow is an exp2 and a
// log2 per channel on a software rasteriser.
vec3 encodeSrgb(vec3 c)
{
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    vec3 curve = 0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c;
    return mix(c * 12.92, curve, step(vec3(0.0031308), c));
}
void main()
{
    // The image has the target's size: one texel, no filtering.
    vec3 c = max(scenePixel(ivec2(gl_FragCoord.xy)).rgb, vec3(0.0)) * exposure();
#ifdef OCCLUSION
    c *= texture(u_occlusion, v_clip * 0.5 + 0.5).r;
#endif
#ifdef BLOOM
    c += texture(u_bloom, v_clip * 0.5 + 0.5).rgb * u_bloomIntensity;
#endif
#ifdef TONE_CURVE
    c = filmic(c);
#else
    c = clamp(c, 0.0, 1.0);
#endif
    float luminance = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = clamp(mix(vec3(luminance), c, u_saturation), 0.0, 1.0);
    fragColor = vec4(encodeSrgb(c), 1.0);
}
