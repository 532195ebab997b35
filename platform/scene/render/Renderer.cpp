#include "platform/scene/render/Renderer.h"

#include "platform/scene/SceneClock.h"
#include "platform/scene/render/AmbientOcclusionPass.h"
#include "platform/scene/render/BloomPass.h"
#include "platform/scene/render/DepthOfFieldPass.h"
#include "platform/scene/render/EnvironmentLighting.h"
#include "platform/scene/render/ExposureAdaptationPass.h"
#include "platform/scene/render/FrameTargets.h"
#include "platform/scene/render/GpuStorageAllocator.h"
#include "platform/scene/render/MaterialImages.h"
#include "platform/scene/render/MeshCache.h"
#include "platform/scene/render/PassTimer.h"
#include "platform/scene/render/RenderPass.h"
#include "platform/scene/render/RenderResources.h"
#include "platform/scene/render/ResolvePass.h"
#include "platform/scene/render/SceneCollector.h"
#include "platform/scene/render/ScenePass.h"
#include "platform/scene/render/ScreenSpaceReflectionPass.h"
#include "platform/scene/render/ShaderProgramCache.h"
#include "platform/scene/render/ShaderSources.h"
#include "platform/scene/render/ShadowPass.h"
#include "platform/scene/render/TextureCache.h"
#include "platform/scene/render/ToneMapPass.h"
#include "platform/scene/render/Uniforms.h"

#include <QElapsedTimer>
#include <QOpenGLShaderProgram>

#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace scene::render {

namespace {

// The pixels of a band of a stepped frame's scene pass: 1920 x 68 rows, some 10 to 20 ms of a software
// rasteriser on two cores at 4x multisampling.
constexpr int bandPixels = 1 << 17;

// Whether the resolve makes single-sampled depth: passes that read depth as they find it keep the scene's.
bool resolvesDepth(const std::vector<RenderPass *> &enabled)
{
    return std::any_of(enabled.begin(), enabled.end(),
                       [](const RenderPass *pass) { return pass->readsSingleSampled() && pass->readsDepth(); });
}

} // namespace

struct SteppedFrame {
    SteppedFrame(Gl &gl, std::shared_ptr<const Scene> drawn, CollectedScene items, const RenderView &eye,
                 const Renderer::Target &target, double sceneTime, int samples, FrameTargets &targets)
        : gl(gl), scene(std::move(drawn)), collected(std::move(items)),
          view(eye), frame{*scene,  collected, view,       sceneTime, target.size, target.framebuffer,
                           samples, targets,   statistics, {}}
    {
    }

    Gl &gl;
    std::shared_ptr<const Scene> scene;
    CollectedScene collected;
    RenderView view;
    FrameStatistics statistics;
    FrameContext frame;
    bool drawsShadows = false;
    std::vector<RenderPass *> passes; // the enabled ones but the shadow pass
    std::size_t nextPass = 0;
    int nextStep = 0; // of that pass: a band of the scene pass, or one of a stepped pass's steps
    int bands = 1;
    // The exposure of the frame repeated, copied as the repeat began.
    GLuint exposure = 0;
    GLuint exposureFramebuffer = 0;
};

void SteppedFrameDeleter::operator()(SteppedFrame *frame) const
{
    if (frame->exposureFramebuffer) {
        frame->gl.glDeleteFramebuffers(1, &frame->exposureFramebuffer);
        frame->gl.glDeleteTextures(1, &frame->exposure);
    }
    delete frame;
}

Renderer::Renderer(QObject *parent) : QObject(parent)
{
    gl_ = currentGl();
    if (!gl_)
        throw std::runtime_error("The renderer needs an OpenGL 3.3 core context.");
    GLint value = 1;
    gl_->glGetIntegerv(GL_MAX_SAMPLES, &value);
    maxSamples_ = std::max(1, int(value));
    gl_->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    const int maxTextureSize = std::max(1, int(value));
    gl_->glGenVertexArrays(1, &emptyVertexArray_);
    programs_ = std::make_unique<ShaderProgramCache>();
    // Its context is made on its thread meanwhile, for meshes, large images, the shadow map and the frame's
    // scene colour.
    allocator_ = GpuStorageAllocator::forCurrentContext();
    // A software rasteriser draws meshes from the arrays the pool made, with nothing copied.
    meshes_ = std::make_unique<MeshCache>(*gl_, allocator_.get(), MeshCache::canWrapArrays());
    textures_ = std::make_unique<TextureCache>(*gl_, allocator_.get());
    environment_ = std::make_unique<EnvironmentLighting>(*gl_, *programs_, emptyVertexArray_);
    frame_ = std::make_unique<FrameTargets>(*gl_, allocator_.get());
    timer_ = std::make_unique<PassTimer>(*gl_);
    resources_ = std::make_unique<RenderResources>(
        RenderResources{*gl_, *programs_, *meshes_, *textures_, *environment_, emptyVertexArray_, maxTextureSize});
    connect(textures_.get(), &TextureCache::textureReady, this, &Renderer::needsRedraw);
    connect(textures_.get(), &TextureCache::textureFailed, this, &Renderer::textureFailed);

    // The passes in the order they run. Post passes go between resolve and tone mapping: each reads
    // FrameContext::color and may leave a new HDR image there.
    auto shadows = std::make_unique<ShadowPass>(*resources_, allocator_.get());
    shadowPass_ = shadows.get();
    passes_.push_back(std::move(shadows));
    auto scenePass = std::make_unique<ScenePass>(*resources_);
    scenePass_ = scenePass.get();
    passes_.push_back(std::move(scenePass));
    auto resolve = std::make_unique<ResolvePass>(*resources_);
    resolvePass_ = resolve.get();
    passes_.push_back(std::move(resolve));
    passes_.push_back(std::make_unique<AmbientOcclusionPass>(*resources_));
    passes_.push_back(std::make_unique<ScreenSpaceReflectionPass>(*resources_));
    passes_.push_back(std::make_unique<DepthOfFieldPass>(*resources_));
    auto exposure = std::make_unique<ExposureAdaptationPass>(*resources_);
    exposurePass_ = exposure.get();
    passes_.push_back(std::move(exposure));
    passes_.push_back(std::make_unique<BloomPass>(*resources_));
    passes_.push_back(std::make_unique<ToneMapPass>(*resources_));
}

Renderer::~Renderer()
{
    gl_->glDeleteVertexArrays(1, &emptyVertexArray_);
}

void Renderer::finishPendingTextures()
{
    textures_->finishPending();
    environment_->finish();
}

bool Renderer::hasPendingTextures() const
{
    return textures_->hasPending() || environment_->isMaking();
}

void Renderer::setSlicesWork(bool slices)
{
    textures_->setStagesUploads(slices);
    environment_->setSlicesWork(slices);
}

bool Renderer::advancePendingWork()
{
    const bool uploading = textures_->advanceUploads();
    if (!environment_->isMaking())
        return uploading;
    if (environment_->advance())
        return true;
    Q_EMIT needsRedraw();
    return uploading;
}

bool Renderer::hasSlicedWork() const
{
    return textures_->hasStagedUploads() || environment_->isMaking();
}

void Renderer::reserveMeshStorage(const MeshExtent &extent)
{
    meshes_->reserve(extent);
}

void Renderer::prepareMeshes(const Node::Ptr &node)
{
    const auto prepare = [this](const auto &self, const Node::Ptr &from) -> void {
        if (from->geometry())
            meshes_->prepare(from->geometry());
        for (const Node::Ptr &child : from->children())
            self(self, child);
    };
    if (node)
        prepare(prepare, node);
    meshes_->releaseReservations();
}

void Renderer::prepareShadowMap(const Scene &scene)
{
    shadowPass_->reserveMap(collectScene(scene.rootNode()).lights);
}

void Renderer::prepareFrameTargets(QSize size, AntialiasingMode antialiasing)
{
    frame_->prepare({.size = size, .samples = std::clamp(sampleCount(antialiasing), 1, maxSamples_)});
}

void Renderer::releaseRepeatTargets()
{
    repeatFrame_.reset();
}

int Renderer::shadowMapDrawCount() const
{
    return shadowPass_->drawCount();
}

bool Renderer::wrapsMeshArrays() const
{
    return meshes_->wrapsArrays();
}

RenderView Renderer::makeView(const Node::Ptr &pointOfView, const CollectedScene &collected, double aspect) const
{
    RenderView result;
    if (pointOfView && pointOfView->camera()) {
        result.camera = *pointOfView->camera();
        result.view = glm::inverse(pointOfView->presentationWorldTransform());
    } else {
        // Frame everything drawn from +z.
        const BoundingBox &bounds = collected.bounds;
        const glm::vec3 centre = bounds.isEmpty() ? glm::vec3(0) : (bounds.min + bounds.max) * 0.5f;
        const float radius = bounds.isEmpty() ? 1.0f : std::max(glm::length(bounds.max - bounds.min) * 0.5f, 1e-3f);
        const float distance = radius / std::sin(glm::radians(float(result.camera.fieldOfView.presented()) / 2));
        result.view = glm::lookAt(centre + glm::vec3(0, 0, distance), centre, glm::vec3(0, 1, 0));
        result.camera.zNear = distance * 0.01;
        result.camera.zFar = distance + radius * 2;
    }
    result.position = glm::vec3(glm::inverse(result.view)[3]);
    if (result.camera.automaticallyAdjustsZRange && !collected.bounds.isEmpty()) {
        const BoundingBox inView = collected.bounds.transformed(result.view);
        const double farthest = std::max(-double(inView.min.z) * 1.01, 1e-2);
        result.camera.zFar = farthest;
        result.camera.zNear = std::max(-double(inView.max.z) * 0.99, farthest * 1e-4);
    }
    result.nearPlane = float(result.camera.effectiveZNear());
    result.farPlane = float(std::max(result.camera.zFar, result.camera.effectiveZNear() * 2));
    result.projection = result.camera.projection(aspect);
    return result;
}

std::vector<ImageRead> Renderer::startReadingImages(const std::vector<Material::Ptr> &materials)
{
    std::vector<ImageRead> reads;
    std::unordered_set<QString> started;
    for (const Material::Ptr &material : materials)
        for (const MaterialImage &drawn : materialImages(*material))
            if (const auto *file = std::get_if<ImageFile>(&drawn.property->contents);
                file && started.insert(file->path).second)
                reads.push_back(TextureCache::startReading(file->path, drawn.space));
    return reads;
}

void Renderer::readImagesAhead(std::vector<ImageRead> reads)
{
    for (ImageRead &read : reads)
        textures_->readAhead(std::move(read));
}

void Renderer::readImageAhead(const Contents &contents)
{
    textures_->readAhead(contents);
}

void Renderer::readDrawnImagesAhead(const CollectedScene &collected)
{
    std::unordered_set<const Material *> seen;
    for (const auto *items : {&collected.opaque, &collected.transparent})
        for (const DrawItem &item : *items)
            if (seen.insert(item.material.get()).second)
                for (const MaterialImage &drawn : materialImages(*item.material))
                    textures_->readAhead(drawn.property->contents);
}

void Renderer::scaleUp(GLuint frame, const Target &target)
{
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl_->glViewport(0, 0, target.size.width(), target.size.height());
    gl_->glDisable(GL_DEPTH_TEST);
    gl_->glDisable(GL_BLEND);
    QOpenGLShaderProgram &program = programs_->program(shaders::scaledFrameVertex(), shaders::scaledFrameFragment());
    program.bind();
    Uniforms(*gl_, program).set("u_frame", 0);
    resources_->bindTexture(0, frame);
    gl_->glBindVertexArray(emptyVertexArray_);
    gl_->glDrawArrays(GL_TRIANGLES, 0, 3);
    gl_->glBindVertexArray(0);
    program.release();
}

std::pair<CollectedScene, RenderView> Renderer::collectFor(const Scene &scene, const Node::Ptr &pointOfView,
                                                           double aspect)
{
    CollectedScene collected = collectScene(scene.rootNode());
    readDrawnImagesAhead(collected);
    // Meshes not drawn before get their storage on the allocator's thread while earlier ones go up.
    for (const auto *items : {&collected.opaque, &collected.transparent})
        for (const DrawItem &item : *items)
            meshes_->prepare(item.geometry);
    RenderView view = makeView(pointOfView, collected, aspect);
    sortNearToFar(collected.opaque, view.position);
    sortFarToNear(collected.transparent, view.position);
    return {std::move(collected), view};
}

std::vector<RenderPass *> Renderer::enabledPasses(FrameContext &frame)
{
    std::vector<RenderPass *> enabled;
    for (const auto &pass : passes_)
        if (pass->isEnabled(frame))
            enabled.push_back(pass.get());
    const auto anyReads = [&](bool (RenderPass::*reads)() const) {
        return std::any_of(enabled.begin(), enabled.end(), [&](const RenderPass *pass) { return (pass->*reads)(); });
    };
    if (!frame.sky && !anyReads(&RenderPass::readsSingleSampled))
        std::erase(enabled, resolvePass_);
    return enabled;
}

void Renderer::configureResolve(const std::vector<RenderPass *> &enabled)
{
    resolvePass_->resolvesDepth = resolvesDepth(enabled);
}

FrameTargetSet Renderer::targetSet(const FrameContext &frame, const std::vector<RenderPass *> &enabled) const
{
    const bool resolves = std::find(enabled.begin(), enabled.end(), resolvePass_) != enabled.end();
    return {.size = frame.size,
            .samples = frame.samples,
            .reflectance = ScreenSpaceReflectionPass::wanted(frame.scene),
            .resolvedColor = resolves,
            .resolvedDepth = resolves && resolvesDepth(enabled)};
}

SteppedFramePtr Renderer::beginSteppedRepeat(std::shared_ptr<const Scene> scene, const Node::Ptr &pointOfView,
                                             const Target &target, double sceneTime)
{
    if (!repeatFrame_)
        repeatFrame_ = std::make_unique<FrameTargets>(*gl_, allocator_.get());
    auto [collected, view] = collectFor(*scene, pointOfView,
                                        double(target.size.width()) / std::max(target.size.height(), 1));
    SteppedFramePtr stepped(new SteppedFrame(*gl_, std::move(scene), std::move(collected), view, target, sceneTime,
                                             std::clamp(sampleCount(target.antialiasing), 1, maxSamples_),
                                             *repeatFrame_));
    FrameContext &frame = stepped->frame;
    frame.sky = textures_->texture(frame.scene.background.contents, ColorSpace::srgb);
    stepped->passes = enabledPasses(frame);
    // Its buffers are made on the allocator's threads: the steps wait for them rather than make them.
    repeatFrame_->prepare(targetSet(frame, stepped->passes));
    stepped->drawsShadows = std::erase(stepped->passes, shadowPass_) > 0;
    const int rows = std::max(1, bandPixels / std::max(frame.size.width(), 1));
    stepped->bands = (frame.size.height() + rows - 1) / rows;
    FrameStatistics &statistics = stepped->statistics;
    statistics.width = frame.size.width();
    statistics.height = frame.size.height();
    statistics.samples = frame.samples;
    statistics.lights = int(stepped->collected.lights.size());
    if (exposurePass_->isEnabled(frame)) {
        Gl &gl = *gl_;
        gl.glGenTextures(1, &stepped->exposure);
        gl.glBindTexture(GL_TEXTURE_2D, stepped->exposure);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT, nullptr);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glGenFramebuffers(1, &stepped->exposureFramebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, stepped->exposureFramebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, stepped->exposure, 0);
        if (!exposurePass_->copyState(stepped->exposureFramebuffer)) {
            gl.glDeleteFramebuffers(1, &stepped->exposureFramebuffer);
            gl.glDeleteTextures(1, &stepped->exposure);
            stepped->exposure = stepped->exposureFramebuffer = 0;
        }
    }
    return stepped;
}

bool Renderer::advance(SteppedFrame &stepped)
{
    FrameContext &frame = stepped.frame;
    if (!frame.targets.prepared())
        return false;
    QElapsedTimer timer;
    timer.start();
    FrameStatistics &statistics = stepped.statistics;
    // Animated values (the camera's, the background's) as they were at the frame's time.
    const std::shared_ptr<SceneClock> clock = SceneClock::installed();
    SceneClock::install(std::make_shared<ManualSceneClock>(frame.sceneTime));
    const std::uint64_t meshUploadsBefore = meshes_->uploadCount();
    const std::uint64_t textureUploadsBefore = textures_->uploadCount();
    const std::uint64_t targetsBefore = frame.targets.madeCount();
    RenderPass *pass = stepped.passes[stepped.nextPass];
    if (pass == scenePass_) {
        const int rows = (frame.size.height() + stepped.bands - 1) / stepped.bands;
        const int first = stepped.nextStep * rows;
        frame.band = QRect(0, first, frame.size.width(), std::min(rows, frame.size.height() - first));
        // The map as this frame's view needs it: frames drawn since may have fitted it to theirs.
        if (stepped.drawsShadows)
            shadowPass_->run(frame);
        pass->run(frame);
        frame.band = {};
        if (++stepped.nextStep == stepped.bands) {
            stepped.nextStep = 0;
            ++stepped.nextPass;
        }
    } else if (pass == exposurePass_ && stepped.exposure) {
        frame.adaptedExposure = stepped.exposure;
        ++stepped.nextPass;
    } else {
        if (pass == resolvePass_)
            configureResolve(stepped.passes);
        pass->runStep(frame, stepped.nextStep);
        if (++stepped.nextStep == pass->stepCount(frame)) {
            stepped.nextStep = 0;
            ++stepped.nextPass;
        }
    }
    const bool done = stepped.nextPass == stepped.passes.size();
    if (done)
        frame.targets.endFrame();
    gl_->glFlush();
    SceneClock::install(clock);
    statistics.shadowCascades = int(frame.shadows.cascades.size());
    statistics.meshUploads += int(meshes_->uploadCount() - meshUploadsBefore);
    statistics.textureUploads += int(textures_->uploadCount() - textureUploadsBefore);
    statistics.targetsMade += int(frame.targets.madeCount() - targetsBefore);
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    statistics.milliseconds += milliseconds;
    statistics.longestStepMilliseconds = std::max(statistics.longestStepMilliseconds, milliseconds);
    return done;
}

const FrameStatistics &Renderer::statistics(const SteppedFrame &frame)
{
    return frame.statistics;
}

void Renderer::render(const Scene &scene, const Node::Ptr &pointOfView, const Target &target, double sceneTime)
{
    QElapsedTimer timer;
    timer.start();
    statistics_ = {};
    if (target.size.isEmpty())
        return;
    const std::uint64_t textureUploadsBefore = textures_->uploadCount();
    textures_->beginFrame();
    meshes_->collectGarbage();
    exposurePass_->setSettlesNextFrame(std::exchange(settlesExposure_, false));
    const std::uint64_t uploadsBefore = meshes_->uploadCount();
    const double uploadMillisecondsBefore = meshes_->uploadMilliseconds();
    const std::uint64_t linksBefore = programs_->linkCount();
    const double linkMillisecondsBefore = programs_->linkMilliseconds();
    timer_->beginFrame();

    const auto [collected, view] = collectFor(scene, pointOfView, double(target.size.width()) / target.size.height());

    FrameTargets &targets = *frame_;
    const std::uint64_t targetsBefore = targets.madeCount();
    const QSize drawnSize = target.drawnSize.isEmpty() ? target.size : target.drawnSize.boundedTo(target.size);
    const bool scaled = drawnSize != target.size;
    // Tone mapping finishes a scaled frame in a target of its own.
    const RenderTarget *drawn = scaled ? &targets.bindIntermediate("scaled frame", drawnSize, GL_RGBA8) : nullptr;
    FrameContext frame{scene,
                       collected,
                       view,
                       sceneTime,
                       drawnSize,
                       drawn ? drawn->framebuffer : target.framebuffer,
                       std::clamp(sampleCount(target.antialiasing), 1, maxSamples_),
                       targets,
                       statistics_,
                       {}};
    statistics_.width = drawnSize.width();
    statistics_.height = drawnSize.height();
    statistics_.samples = frame.samples;
    frame.sky = textures_->texture(scene.background.contents, ColorSpace::srgb);
    const std::vector<RenderPass *> enabled = enabledPasses(frame);
    targets.prepare(targetSet(frame, enabled));
    configureResolve(enabled);
    for (RenderPass *pass : enabled) {
        QElapsedTimer passTimer;
        passTimer.start();
        timer_->begin(pass->name());
        pass->run(frame);
        timer_->end();
        statistics_.passes.push_back(
            {pass->name(), double(passTimer.nsecsElapsed()) / 1e6, timer_->gpuMilliseconds(pass->name())});
    }
    if (drawn) {
        constexpr const char *scaling = "scaling up";
        QElapsedTimer scaleTimer;
        scaleTimer.start();
        timer_->begin(scaling);
        scaleUp(drawn->texture, target);
        timer_->end();
        statistics_.passes.push_back(
            {scaling, double(scaleTimer.nsecsElapsed()) / 1e6, timer_->gpuMilliseconds(scaling)});
    }
    targets.endFrame();
    wantsNextFrame_ = frame.wantsNextFrame;

    statistics_.lights = int(collected.lights.size());
    statistics_.shadowCascades = int(frame.shadows.cascades.size());
    statistics_.meshUploads = int(meshes_->uploadCount() - uploadsBefore);
    statistics_.meshUploadMilliseconds = meshes_->uploadMilliseconds() - uploadMillisecondsBefore;
    statistics_.meshesAwaitingLevels = meshes_->awaitingLevelsCount();
    statistics_.textureUploads = int(textures_->uploadCount() - textureUploadsBefore);
    statistics_.programLinks = int(programs_->linkCount() - linksBefore);
    statistics_.programLinkMilliseconds = programs_->linkMilliseconds() - linkMillisecondsBefore;
    statistics_.targetsMade = int(targets.madeCount() - targetsBefore);
    statistics_.milliseconds = double(timer.nsecsElapsed()) / 1e6;
}

} // namespace scene::render

#include "moc_Renderer.cpp"
