#pragma once

namespace scene::render {

// GLSL 3.30 core sources of the renderer's programs.
namespace shaders {

// A full-screen program that reads one of the frame's images as u_scene, in three forms: from a 2D
// texture, from a 2D multisample texture whose sample count is u_sceneSamples, and from one of four
// samples (the view's default), whose loops over the samples are unrolled.
struct SceneImageSource {
    const char *singleSampled;
    const char *multisampled;
    const char *fourSamples;
};

// Lights the surface program shades with in one draw (its light arrays declare the same size).
inline constexpr int maxLights = 8;

// Surface pass. The vertex source has the markers "//@geometry-globals" and "//@geometry-body", the
// fragment source "//@fragment-globals", "//@surface-body" and "//@fragment-body", where shader
// modifiers are spliced in. With ALPHA_TEST defined, fragments of alpha below 0.5 are discarded (cut-out
// surfaces in the opaque pass); without it, the depth test can run before shading.
extern const char *const surfaceVertex;
extern const char *const surfaceFragment;

// Depth only, for shadow maps.
extern const char *const depthVertex;
extern const char *const depthFragment;

// A triangle covering the viewport; hands the fragment its clip-space position, and with
// ADAPTED_EXPOSURE defined, u_exposure times the adapted exposure (the blue channel of the 1 x 1
// u_adaptedExposure) as v_exposure, read once per vertex rather than in every fragment.
extern const char *const fullscreenVertex;
// The background: an equirectangular image looked up along the view ray.
extern const char *const backgroundFragment;
// The scene's image resolved to one sample, its coverage (alpha) included; with COVERAGE_DEPTH defined,
// depth 1 where the scene leaves a pixel partly uncovered and 0 elsewhere.
extern const SceneImageSource resolveFragment;
// The view-space z of every u_step-th texel of the scene's depth (its first sample); -3e38 where nothing
// was drawn.
extern const SceneImageSource viewDepthFragment;
// Screen-space ambient occlusion from a view-space z target (viewDepthFragment): 1 unoccluded, 0 fully
// occluded.
extern const char *const ambientOcclusionFragment;
// That occlusion with its 4 x 4 noise pattern blurred, at the same size (u_occlusion).
extern const char *const occlusionBlurFragment;
// Screen-space reflections marched through the resolved depth: the colour found along each reflected ray less
// the environment's reflection there, by the confidence of the hit.
extern const char *const reflectionMarchFragment;
// The exposure's luminance: the mean log2 luminance of each of 64 x 64 cells of the image, from a few
// points of each.
extern const SceneImageSource luminanceFragment;
// Bloom: the bright pass (exposed colour above the threshold, averaged over 4 x 4 image texels) and one
// direction of a Gaussian blur. Programs that expose the image scale it by u_exposure, or with
// ADAPTED_EXPOSURE defined by what fullscreenVertex hands them.
extern const SceneImageSource bloomBrightFragment;
extern const char *const bloomBlurFragment;
// Exposure, ambient occlusion (blurred already, from any size) with OCCLUSION defined, bloom with
// BLOOM, the tone curve with TONE_CURVE (clamping otherwise), saturation and sRGB encoding of the HDR
// image, which has the target's size. Each define compiles its effect in: a software rasteriser runs
// both sides of a branch on a uniform, so an effect that is off would still cost every fragment.
extern const SceneImageSource toneMapFragment;

// A finished frame (u_frame) scaled to the viewport with linear filtering. The texture coordinate is
// the interpolated input itself: a software rasteriser then takes its fast path for plain textured
// triangles, many times cheaper than a framebuffer blit.
extern const char *const scaledFrameVertex;
extern const char *const scaledFrameFragment;

// Image-based lighting precomputation, one cube face per draw.
extern const char *const cubeFaceVertex;
extern const char *const prefilterFragment;  // GGX-prefiltered specular or cosine irradiance
extern const char *const brdfLutFragment;    // split-sum scale and bias

} // namespace shaders

} // namespace scene::render
