// The ambient occlusion at uv, with OCCLUSION defined (AmbientOcclusionPass::defines); 1 without.
#ifdef OCCLUSION
uniform sampler2D u_occlusion;
float occlusion(vec2 uv) { return texture(u_occlusion, uv).r; }
#else
float occlusion(vec2 uv) { return 1.0; }
#endif
