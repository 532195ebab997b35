// The multisampled form of the reading in scene-image-single-sampled.glsl.
uniform sampler2DMS u_scene;
uniform int u_sceneSamples;
ivec2 sceneSize() { return textureSize(u_scene); }
vec4 sceneTexel(ivec2 p, int i) { return texelFetch(u_scene, p, i % u_sceneSamples); }
vec4 scenePixel(ivec2 p) {
    vec4 sum = vec4(0.0);
    for (int i = 0; i < u_sceneSamples; ++i)
        sum += texelFetch(u_scene, p, i);
    return sum / float(u_sceneSamples);
}
