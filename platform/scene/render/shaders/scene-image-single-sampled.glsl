// One of the frame's images (u_scene) read by texel: sceneTexel(p, i) is one of its samples (the i-th,
// wrapping), scenePixel(p) the mean of its samples, sceneSize() its size. In the single-sampled form the
// image is a plain 2D texture, in the multisampled form a 2D multisample texture of u_sceneSamples, in
// the four-sample form one of four samples: a software rasteriser runs a loop of a uniform count
// as a loop, with its bookkeeping in every fragment, where four fetches written out share their work.
uniform sampler2D u_scene;
ivec2 sceneSize() { return textureSize(u_scene, 0); }
vec4 sceneTexel(ivec2 p, int i) { return texelFetch(u_scene, p, 0); }
vec4 scenePixel(ivec2 p) { return texelFetch(u_scene, p, 0); }
