// The four-sample form of the reading in scene-image-single-sampled.glsl.
uniform sampler2DMS u_scene;
ivec2 sceneSize() { return textureSize(u_scene); }
vec4 sceneTexel(ivec2 p, int i) { return texelFetch(u_scene, p, i & 3); }
vec4 scenePixel(ivec2 p) {
    vec4 sum = texelFetch(u_scene, p, 0) + texelFetch(u_scene, p, 1);
    return (sum + texelFetch(u_scene, p, 2) + texelFetch(u_scene, p, 3)) * 0.25;
}
