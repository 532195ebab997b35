#pragma once

#include <QByteArray>
#include <QString>

namespace scene::render {

// GLSL 3.30 core sources of the renderer's programs, kept as files in the program's resources under
// :/shaders/render/. Each is read when first asked for and kept for the life of the process, so the
// pointers handed out stay valid and equal; reading is safe from any thread.
namespace shaders {

// The text of the shader file at a resource path, each line '#include "name"' replaced by the text of
// that file in the same folder (its own includes replaced in turn). Throws std::runtime_error when a
// file is missing: the sources are built into the program, so that is a fault of the build.
QByteArray load(const QString &path);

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
const char *surfaceVertex();
const char *surfaceFragment();

// Depth only, for shadow maps.
const char *depthVertex();
const char *depthFragment();

// A triangle covering the viewport; hands the fragment its clip-space position, and with
// ADAPTED_EXPOSURE defined, u_exposure times the adapted exposure (the blue channel of the 1 x 1
// u_adaptedExposure) as v_exposure, read once per vertex rather than in every fragment.
const char *fullscreenVertex();
// The background: an equirectangular image looked up along the view ray.
const char *backgroundFragment();
// The scene's image resolved to one sample, its coverage (alpha) included; with COVERAGE_DEPTH defined,
// depth 1 where the scene leaves a pixel partly uncovered and 0 elsewhere.
const SceneImageSource &resolveFragment();
// The view-space z of every u_step-th texel of the scene's depth (its first sample); -3e38 where nothing
// was drawn.
const SceneImageSource &viewDepthFragment();
// Screen-space ambient occlusion from a view-space z target (viewDepthFragment): 1 unoccluded, 0 fully
// occluded.
const char *ambientOcclusionFragment();
// That occlusion with its 4 x 4 noise pattern blurred, at the same size (u_occlusion).
const char *occlusionBlurFragment();
// Screen-space reflections marched through the resolved depth: the colour found along each reflected ray less
// the environment's reflection there, by the confidence of the hit.
const char *reflectionMarchFragment();
// The exposure's luminance: the mean log2 luminance of each of 64 x 64 cells of the image, from a few
// points of each.
const SceneImageSource &luminanceFragment();
// Bloom: the bright pass (exposed colour above the threshold, averaged over 4 x 4 image texels) and one
// direction of a Gaussian blur. Programs that expose the image scale it by u_exposure, or with
// ADAPTED_EXPOSURE defined by what fullscreenVertex hands them.
const SceneImageSource &bloomBrightFragment();
const char *bloomBlurFragment();
// Exposure, ambient occlusion (blurred already, from any size) with OCCLUSION defined, bloom with
// BLOOM, the tone curve with TONE_CURVE (clamping otherwise), saturation and sRGB encoding of the HDR
// image, which has the target's size. Each define compiles its effect in: a software rasteriser runs
// both sides of a branch on a uniform, so an effect that is off would still cost every fragment.
const SceneImageSource &toneMapFragment();

// A finished frame (u_frame) scaled to the viewport with linear filtering. The texture coordinate is
// the interpolated input itself: a software rasteriser then takes its fast path for plain textured
// triangles, many times cheaper than a framebuffer blit.
const char *scaledFrameVertex();
const char *scaledFrameFragment();

// Image-based lighting precomputation, one cube face per draw.
const char *cubeFaceVertex();
const char *prefilterFragment(); // GGX-prefiltered specular or cosine irradiance
const char *brdfLutFragment();   // split-sum scale and bias

} // namespace shaders

} // namespace scene::render
