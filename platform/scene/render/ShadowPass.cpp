/*
 * Draws the sun's shadow map and hands it to later passes through frame.shadows, redrawing as
 * little as it can. run compares a digest of the light, map shape and casters with that of the
 * last drawing. A change redraws all cascades; otherwise camera movement alone decides which are
 * refitted. draw fills the chosen layers, using castersOf to put large casters first and read back
 * their depths, so that smaller ones hidden behind them can be skipped. The cascades and the map's
 * layers persist between frames and must stay in step.
 */
#include "platform/scene/render/ShadowPass.h"

#include "platform/scene/render/DepthTiles.h"
#include "platform/scene/render/Digest.h"
#include "platform/scene/render/FrameStatistics.h"
#include "platform/scene/render/MeshCache.h"
#include "platform/scene/render/SceneCollector.h"
#include "platform/scene/render/ShaderProgramCache.h"
#include "platform/scene/render/ShaderSources.h"
#include "platform/scene/render/TriangleBatches.h"
#include "platform/scene/render/Uniforms.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace scene::render {

namespace {

// Upper limit on the layers of the map, whatever count the light asks for.
constexpr int maxCascades = 4;
// A level of detail may leave the full surface by this share of a texel of the cascade.
constexpr float maxDetailTexels = 0.5f;
// Casters whose boxes cover at least this share of the map that the largest caster's box covers hide
// others.
constexpr float occluderShare = 0.125f;

// Whether the view's slices as fitted now end elsewhere than those of the map, by more than the
// cascades' margin (the scene reaches farther or less far in front of the camera): then the whole map
// is fitted anew.
bool slicesMoved(const std::vector<ShadowCascade> &drawn, const std::vector<ShadowCascade> &fitted)
{
    if (drawn.size() != fitted.size())
        return true;
    // The allowance grows with the slice's own end, so a far slice may shift by more units than a
    // near one before everything is redrawn.
    for (std::size_t i = 0; i < drawn.size(); ++i)
        if (std::abs(fitted[i].end - drawn[i].end) > ShadowPass::cascadeMargin * drawn[i].end)
            return true;
    return false;
}

} // namespace

// Takes the first directional light that casts shadows and has an intensity above 0. The index
// counts the lights that are not ambient: after an ambient and a point light, the sun gets 1. The
// result points into lights, so it must not outlive that vector.
ShadowPass::Sun ShadowPass::findSun(const std::vector<LightItem> &lights)
{
    int index = 0;
    for (const auto &item : lights) {
        if (item.light->type == Light::Type::ambient)
            continue;
        // Past this count a light has no place in the shader's light arrays, so a sun that comes
        // later gets no shadow.
        if (index >= shaders::maxLights)
            break;
        if (item.light->type == Light::Type::directional && item.light->castsShadow
            && item.light->intensity.presented() > 0)
            return {&item, index};
        ++index;
    }
    return {};
}

bool ShadowPass::isEnabled(const FrameContext &frame) const
{
    return findSun(frame.collected.lights).item != nullptr;
}

std::pair<int, int> ShadowPass::mapShape(const Light &light) const
{
    // The map is square and takes the larger of the two requested sides. The cascade count is
    // settled first, because the memory budget is shared among the layers.
    const int cascades = std::clamp(light.shadowCascadeCount, 1, maxCascades);
    return {ShadowMap::cappedSize(std::max(light.shadowMapSize.x, light.shadowMapSize.y), cascades,
                                  resources_.maxTextureSize),
            cascades};
}

// Uses the same shape as run, so the storage ordered here is what prepare will ask for. Without a
// sun nothing is reserved.
void ShadowPass::reserveMap(const std::vector<LightItem> &lights)
{
    if (const Sun sun = findSun(lights); sun.item) {
        const auto [size, cascades] = mapShape(*sun.item->light);
        map_.reserve(size, cascades);
    }
}

// The camera is left out, as cascadeCovers judges its movement. Softness and colour are left out
// too: run copies them into the frame's state each time, so changing them needs no redraw.
std::uint64_t ShadowPass::contentKey(const FrameContext &frame, const LightItem &sun, int size, int cascades) const
{
    Digest hasher;
    hasher.add(sun.direction);
    hasher.add(size);
    hasher.add(cascades);
    hasher.add(frame.collected.bounds.min);
    hasher.add(frame.collected.bounds.max);
    // The casters in any order: the scene pass sorts them by distance from the camera.
    std::uint64_t casters = 0;
    for (const auto &item : frame.collected.opaque) {
        if (!item.castsShadow)
            continue;
        Digest caster;
        caster.add(item.geometry.get());
        caster.add(item.element);
        caster.add(item.model);
        // Adding the digests gives the same sum in whatever order they come. Unlike exclusive or,
        // it does not let two equal casters cancel out. Overflow simply wraps around, being
        // unsigned.
        casters += caster.value();
    }
    hasher.add(casters);
    return hasher.value();
}

// Needs a sun, so call it only for a frame where isEnabled returned true: the item is used without
// a check.
void ShadowPass::run(FrameContext &frame)
{
    const Sun sun = findSun(frame.collected.lights);
    const Light &light = *sun.item->light;
    const std::pair<int, int> shape = mapShape(light);
    const int size = shape.first, cascadeCount = shape.second;
    const int madeBefore = map_.madeCount();
    const RenderView &view = frame.view;
    const std::uint64_t key = contentKey(frame, *sun.item, size, cascadeCount);
    const auto covers = [&](const ShadowCascade &cascade) {
        return cascadeCovers(cascade, view.view, view.projection, view.nearPlane, view.farPlane, sun.item->direction);
    };
    const auto fitAll = [&] {
        return fitShadowCascades(view.view, view.projection, view.nearPlane, view.farPlane, sun.item->direction,
                                 frame.collected.bounds, cascadeCount, size, cascadeMargin);
    };
    const auto drawAll = [&](std::vector<ShadowCascade> fitted) {
        // Stored before drawing, because draw reads the projections from cascades_. An empty scene
        // leaves no cascades, and the map is not touched.
        cascades_ = std::move(fitted);
        if (cascades_.empty())
            return;
        map_.prepare(size, cascadeCount);
        std::vector<int> all(cascades_.size());
        std::iota(all.begin(), all.end(), 0);
        draw(frame, all);
    };
    // The test for empty cascades covers the first run, and runs after an empty scene, when no map
    // has been drawn.
    if (key != contentKey_ || cascades_.empty()) {
        contentKey_ = key;
        drawAll(fitAll());
    } else if (!std::all_of(cascades_.begin(), cascades_.end(), covers)) {
        std::vector<ShadowCascade> fitted = fitAll();
        // When the slices themselves have shifted, refitting a few cascades to their old depths
        // would leave the map with an outdated split, so all of them are drawn.
        if (slicesMoved(cascades_, fitted)) {
            drawAll(std::move(fitted));
        } else {
            // A camera that walks on leaves the near cascade's cover long before the far one's: only
            // the cascades left behind are fitted and drawn again, for the same slices of the view.
            std::vector<int> stale;
            for (std::size_t i = 0; i < cascades_.size(); ++i) {
                if (covers(cascades_[i]))
                    continue;
                // The start and end depths stay the same, so the cascade is replaced in place and
                // its layer number still matches.
                cascades_[i] = refitShadowCascade(cascades_[i], view.view, view.projection, view.nearPlane,
                                                  view.farPlane, sun.item->direction, frame.collected.bounds, size,
                                                  cascadeMargin);
                stale.push_back(int(i));
            }
            // The digest includes size and cascade count, so here the shape is unchanged: prepare
            // keeps the texture, and the layers not listed in stale keep their depths.
            map_.prepare(size, cascadeCount);
            draw(frame, stale);
        }
    }
    // Counts storage that prepare had to allocate on this thread during this run; a map taken from
    // a reservation adds nothing.
    frame.statistics.shadowMapsMade = map_.madeCount() - madeBefore;
    // Without cascades the frame's shadow state is left as it was.
    if (cascades_.empty())
        return;
    // Filled in on each run, even when nothing was redrawn, since the state belongs to the frame
    // while the map outlives it.
    ShadowState &state = frame.shadows;
    state.light = sun.index;
    state.cascades = cascades_;
    state.softness = std::clamp(light.shadowRadius, 0.0f, 16.0f);
    state.color = light.shadowColor;
    state.map = map_.texture();
    state.nearestSampler = map_.nearestSampler();
    state.mapSize = map_.size();
}

// Expects prepare to have bound the map's framebuffer and viewport. layers are indices into both
// cascades_ and the texture array.
void ShadowPass::draw(FrameContext &frame, const std::vector<int> &layers)
{
    Gl &gl = resources_.gl;
    ++drawCount_;
    frame.statistics.shadowCascadesDrawn = int(layers.size());
    QOpenGLShaderProgram &program = resources_.programs.program(shaders::depthVertex(), shaders::depthFragment());
    program.bind();
    Uniforms uniforms(gl, program);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LESS);
    // glClear obeys the depth mask, so with writing off the clear below would leave the old depths
    // in the layer.
    gl.glDepthMask(GL_TRUE);
    // With culling off, both sides of a surface cast, so open or single-sided meshes throw shadows
    // as well.
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_BLEND);
    gl.glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light, more on slopes, so that a lit surface does not
    // shadow itself through rounding.
    gl.glPolygonOffset(1.5f, 2.0f);
    TriangleBatches batches(gl, TriangleBatches::depthOnlyBatchTriangles);
    for (const int layer : layers) {
        map_.bindLayer(layer);
        gl.glClear(GL_DEPTH_BUFFER_BIT);
        const ShadowCascade &cascade = cascades_[layer];
        uniforms.set("u_viewProjection", cascade.viewProjection);
        const auto drawCaster = [&](const DrawItem &item) {
            const GpuMesh &mesh = resources_.meshes.mesh(item.geometry);
            uniforms.set("u_model", item.model);
            gl.glBindVertexArray(mesh.vertexArray);
            // The tolerance follows the cascade's texel, so a wide far cascade may take coarser
            // geometry: with texels of 0.1 units, the surface may be off by 0.05.
            const auto &range = mesh.range(item.element, detailTolerance(item, maxDetailTexels * cascade.texelWorld));
            // The element buffer binding belongs to the vertex array, so it has to come after that
            // array is bound.
            gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, range.buffer);
            batches.draw(range.count, range.offset);
            ++frame.statistics.drawCalls;
        };
        // The casters that cover the most of the map first; the others only where the light sees
        // their boxes past them (in an interior, walls and ceiling hide all that stands inside).
        const Casters casters = castersOf(frame, cascade);
        for (const DrawItem *item : casters.occluders)
            drawCaster(*item);
        if (casters.others.empty())
            continue;
        DepthTiles::Rectangle read;
        // One rectangle around all the remaining boxes means one read-back per layer rather than
        // one per caster, as each read waits for the graphics card.
        for (const DrawItem *item : casters.others)
            read = read.united(DepthTiles::cover(item->worldBox, cascade.viewProjection, map_.size()));
        // Holds the occluders' depths alone. Casters drawn in the loop below are not in this copy,
        // so they do not hide one another.
        const DepthTiles drawn(map_.readDepths(read.x, read.y, read.width, read.height), read, map_.size(),
                               cascade.viewProjection);
        for (const DrawItem *item : casters.others) {
            if (drawn.hides(item->worldBox))
                ++frame.statistics.shadowCastersHidden;
            else
                drawCaster(*item);
        }
    }
    gl.glBindVertexArray(0);
    gl.glDisable(GL_POLYGON_OFFSET_FILL);
    program.release();
}

// The cover is measured in the map's own size, so prepare must have run. The pointers reach into
// frame.collected.opaque and hold while that list is unchanged.
ShadowPass::Casters ShadowPass::castersOf(const FrameContext &frame, const ShadowCascade &cascade) const
{
    std::vector<std::pair<const DrawItem *, float>> inView;
    float largest = 0;
    for (const auto &item : frame.collected.opaque) {
        if (!item.castsShadow || !intersectsView(item.worldBox, cascade.viewProjection))
            continue;
        const GpuMesh &mesh = resources_.meshes.mesh(item.geometry);
        // An element number beyond the mesh's list has nothing to draw, so the item is dropped
        // here, before draw asks for its range.
        if (item.element >= mesh.elements.size())
            continue;
        const DepthTiles::Rectangle cover = DepthTiles::cover(item.worldBox, cascade.viewProjection, map_.size());
        const float share = float(cover.width) * float(cover.height);
        largest = std::max(largest, share);
        inView.emplace_back(&item, share);
    }
    Casters casters;
    // If the largest caster covers 800, those from 100 up are occluders and one of 60 goes to the
    // others. The largest meets its own limit, so a cascade with casters in view has at least one
    // occluder.
    for (const auto &[item, share] : inView)
        (share >= occluderShare * largest ? casters.occluders : casters.others).push_back(item);
    return casters;
}

} // namespace scene::render
