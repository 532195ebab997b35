#pragma once

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/AntialiasingMode.h"
#include "platform/scene/render/FrameStatistics.h"
#include "platform/scene/render/Gl.h"
#include "platform/scene/render/SteppedFrame.h"

#include <QObject>
#include <QSize>

#include <memory>
#include <utility>
#include <vector>

namespace scene::render {

class EnvironmentLighting;
class ExposureAdaptationPass;
class FrameTargets;
struct FrameTargetSet;
class MeshCache;
class PassTimer;
class RenderPass;
class ResolvePass;
class ShaderProgramCache;
class ShadowPass;
class TextureCache;
class GpuStorageAllocator;
struct ImageRead;
struct CollectedScene;
struct FrameContext;
struct RenderResources;
struct RenderView;

// Draws a scene with OpenGL 3.3 core: physically based (metallic-roughness) materials lit by the
// scene's lights and its equirectangular lighting environment, the first shadow-casting directional
// light with cascaded soft shadows, transparent elements blended far to near, the background, the
// camera's screen-space ambient occlusion, the scene's screen-space reflections, the camera's depth
// of field, exposure and its adaptation, bloom and tone mapping; multisampled at the target's
// antialiasing mode, capped by the driver. One renderer serves the scene view and the offscreen
// renderer.
//
// A frame runs an ordered list of passes (RenderPass): shadows, scene, resolve, then the post passes
// the camera asks for, then tone mapping into the target. Passes whose effect is off cost nothing.
//
// Light units: a light of intensity 1000 and white colour lights a white matte surface facing it to
// a radiance of 1 (ambient lights likewise, from every side; omni and spot lights at a distance of
// 1, falling off with the square of the distance); the lighting environment's texels are
// radiances, times its intensity, and a lighting environment of one colour is that radiance from
// every side.
//
// Make, use and destroy it with its OpenGL context current; everything runs on the thread of that
// context (the main thread).
class Renderer : public QObject {
    Q_OBJECT

public:
    struct Target {
        QSize size;
        GLuint framebuffer = 0;
        AntialiasingMode antialiasing = AntialiasingMode::none;
        // Smaller than size: the frame is drawn at this size and scaled up to the target with linear
        // filtering (fewer pixels to shade). Empty: the target's size.
        QSize drawnSize = {};
    };

    // Throws std::runtime_error when the current context offers no OpenGL 3.3 core.
    explicit Renderer(QObject *parent = nullptr);
    ~Renderer() override;

    // Draws the scene as the point of view's camera sees it at the scene time. Without a point of
    // view (or one without a camera) a default camera looks at the whole scene from +z.
    void render(const Scene &scene, const Node::Ptr &pointOfView, const Target &target, double sceneTime = 0);

    // The frame just drawn once more, into another target, drawn a step at a time by advance(): images
    // that arrived since wait for the next frame, so that both pictures are the same. Repeats draw through
    // frame buffers of their own, kept at their size until releaseRepeatTargets() and made on the storage
    // allocator's threads: advance() queues nothing until they are. The steps are the scene pass one band of
    // rows at a time (each band runs the shadow pass first, which draws the map again only when it no longer
    // fits this frame's view), then each later pass.
    // Frames drawn in between wait behind one step at most on a rasteriser that runs all of a process's
    // drawing in one queue. It takes the exposure of the frame it repeats, keeps the geometry it draws
    // alive, and reads materials, lights' images and levels of detail as they are when each step runs.
    // Repeats share their frame buffers: advance one stepped frame at a time to its end.
    SteppedFramePtr beginSteppedRepeat(std::shared_ptr<const Scene> scene, const Node::Ptr &pointOfView,
                                       const Target &target, double sceneTime);
    // Queues the next step of the frame (and flushes it), or nothing while its frame buffers are being made;
    // true once the last step is queued.
    bool advance(SteppedFrame &frame);
    // What the stepped frame drew so far; milliseconds: the time its steps took on this thread.
    static const FrameStatistics &statistics(const SteppedFrame &frame);

    // The next frame drawn into a target of its own (not a repeat) takes the exposure its picture asks
    // for at once, rather than adapting to it from the frames before.
    void settleExposure() { settlesExposure_ = true; }

    // Starts allocating GPU storage off this thread for a mesh of that extent, before it exists.
    void reserveMeshStorage(const MeshExtent &extent);
    // Starts allocating the GPU storage of the meshes of the node and its descendants that have none,
    // off this thread (or gives them the storage reserved for their extent), so that their first draw
    // only fills it. Storage reserved that none of them takes is freed; a null node takes none.
    void prepareMeshes(const Node::Ptr &node);
    // Starts allocating the storage of the shadow map of the scene's sun off this thread, so that the
    // frame that first draws the map only fills it.
    void prepareShadowMap(const Scene &scene);
    // Starts allocating the scene targets of a frame drawn at full quality into a target of that size off
    // this thread (FrameTargets::prepare).
    void prepareFrameTargets(QSize size, AntialiasingMode antialiasing);

    // Starts reading on the pool, from any thread, the image files that a frame drawing the materials
    // reads, before they are attached to a scene: readImagesAhead() takes the reads, so that the first
    // frame drawing the materials finds their images read.
    static std::vector<ImageRead> startReadingImages(const std::vector<Material::Ptr> &materials);
    void readImagesAhead(std::vector<ImageRead> reads);
    // Starts preparing on the pool an image or image file that a frame is about to draw (TextureCache::readAhead).
    void readImageAhead(const Contents &contents);

    // Waits for the images still being read and uploads them, and makes the lighting maps being made.
    void finishPendingTextures();
    bool hasPendingTextures() const;

    // Off by default: the frame after an image arrives uploads it whole, and the frame that first
    // shows an environment image makes its lighting maps whole. On, large images are uploaded and
    // the maps made in slices of about a millisecond by advancePendingWork() between frames; frames
    // show an image once it is all in, and no environment lighting until its maps are complete.
    void setSlicesWork(bool slices);
    // Does the next slice of that work; true while some remains. Complete images and maps announce
    // themselves through needsRedraw.
    bool advancePendingWork();
    bool hasSlicedWork() const;

    // Frees the frame buffers of repeats (beginSteppedRepeat); the next repeat makes them again.
    void releaseRepeatTargets();

    // Largest multisampling the driver offers.
    int maxSamples() const { return maxSamples_; }
    const FrameStatistics &statistics() const { return statistics_; }
    // Whether the last frame changes with scene time alone, so that the next one differs.
    bool wantsNextFrame() const { return wantsNextFrame_; }
    // How many times the sun's shadow map has been drawn.
    int shadowMapDrawCount() const;
    // Whether meshes are drawn from the arrays they were made in rather than from copies
    // (MeshCache::canWrapArrays).
    bool wrapsMeshArrays() const;

Q_SIGNALS:
    // Something arrived (an image) that changes the next frame.
    void needsRedraw();
    void textureFailed(const QString &path, const QString &message);

private:
    // Starts reading the image files of the materials drawn, before the shadows and meshes go up: a
    // large model's first frame then draws those read by its scene pass.
    void readDrawnImagesAhead(const CollectedScene &collected);
    RenderView makeView(const Node::Ptr &pointOfView, const CollectedScene &collected, double aspect) const;
    // Draws the frame, finished at a smaller size, over the whole target.
    void scaleUp(GLuint frame, const Target &target);
    // Collects the scene, starts what its meshes and images need, and orders its elements for the view
    // through the point of view at that aspect ratio.
    std::pair<CollectedScene, RenderView> collectFor(const Scene &scene, const Node::Ptr &pointOfView, double aspect);
    // The passes the frame runs, in order, with the resolve configured for them.
    std::vector<RenderPass *> enabledPasses(FrameContext &frame);
    void configureResolve(const std::vector<RenderPass *> &enabled);
    // The buffers a frame with these passes draws into.
    FrameTargetSet targetSet(const FrameContext &frame, const std::vector<RenderPass *> &enabled) const;

    Gl *gl_ = nullptr;
    int maxSamples_ = 1;
    GLuint emptyVertexArray_ = 0;
    std::unique_ptr<ShaderProgramCache> programs_;
    std::unique_ptr<GpuStorageAllocator> allocator_; // outlives the caches that take its storage
    std::unique_ptr<MeshCache> meshes_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<EnvironmentLighting> environment_;
    std::unique_ptr<FrameTargets> frame_;
    // A repeat at another size (a recording's) would otherwise make the frame's buffers anew at its
    // size, and the next frame anew at its own.
    std::unique_ptr<FrameTargets> repeatFrame_;
    std::unique_ptr<PassTimer> timer_;
    std::unique_ptr<RenderResources> resources_;
    std::vector<std::unique_ptr<RenderPass>> passes_;
    ShadowPass *shadowPass_ = nullptr;
    RenderPass *scenePass_ = nullptr;
    ResolvePass *resolvePass_ = nullptr;
    ExposureAdaptationPass *exposurePass_ = nullptr;
    FrameStatistics statistics_;
    bool wantsNextFrame_ = false;
    bool settlesExposure_ = false;
};

} // namespace scene::render
