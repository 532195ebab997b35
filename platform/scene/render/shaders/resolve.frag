#version 330 core
//@scene-image

out vec4 fragColor;
void main()
{
    vec4 c = scenePixel(ivec2(gl_FragCoord.xy));
#ifdef COVERAGE_DEPTH
    // The far plane where the scene leaves some of the pixel uncovered, the near plane elsewhere.
    gl_FragDepth = c.a < 1.0 ? 1.0 : 0.0;
#endif
    fragColor = c;
}
