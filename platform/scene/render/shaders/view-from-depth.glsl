// View-space positions from the resolved depth (u_depth).
uniform sampler2D u_depth;
#include "depth-to-view.glsl"
float sceneDepth(vec2 uv) { return viewDepth(texture(u_depth, uv).r); }
vec2 depthTexel() { return 1.0 / vec2(textureSize(u_depth, 0)); }
#include "view-position.glsl"
