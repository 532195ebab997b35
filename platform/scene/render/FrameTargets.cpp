/*
 * Owns the textures and framebuffers a frame is drawn into: the scene's own set, its single-sample
 * resolved copies and named intermediates. prepare() may start allocating a set ahead of time;
 * bindScene() fixes the size and sample count, and the later calls take prepared textures through
 * takeOrMake() or make them on the spot. bindResolvedColor() and resolve() rely on the size
 * bindScene() set, so it comes first. endFrame() closes the frame by dropping intermediates that
 * were not bound in it.
 */
#include "platform/scene/render/FrameTargets.h"

#include "platform/scene/render/GpuStorageAllocator.h"

#include <algorithm>

namespace scene::render {

namespace {

// The layout and type that go with a sized internal format for a texture without data.
std::pair<GLenum, GLenum> layoutOf(GLenum format)
{
    // Without data the layout and type only have to be compatible with the internal format. A
    // depth format missing here would fall to the default, whose GL_RGBA layout the GL rejects for
    // depth.
    switch (format) {
    case GL_R8:
        return {GL_RED, GL_UNSIGNED_BYTE};
    case GL_R16F:
    case GL_R32F:
        return {GL_RED, GL_FLOAT};
    case GL_RG16F:
        return {GL_RG, GL_FLOAT};
    case GL_RGBA8:
        return {GL_RGBA, GL_UNSIGNED_BYTE};
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT24:
        return {GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
    default:
        return {GL_RGBA, GL_FLOAT};
    }
}

// The surfaces' reflectance, and the depth the resolve draws the background against.
constexpr GLenum reflectanceFormat = GL_RGBA16F;
constexpr GLenum resolvedColorDepthFormat = GL_DEPTH_COMPONENT16;

} // namespace

// Needs the context current, and waits for allocations still under way, because releasePrepared()
// must have their names to delete them.
FrameTargets::~FrameTargets()
{
    releasePrepared();
    releaseScene();
    for (auto &[name, intermediate] : intermediates_)
        release(intermediate.target);
}

GLuint FrameTargets::makeTexture(QSize size, GLenum format)
{
    const auto [layout, type] = layoutOf(format);
    GLuint texture = 0;
    gl_.glGenTextures(1, &texture);
    gl_.glBindTexture(GL_TEXTURE_2D, texture);
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), size.width(), size.height(), 0, layout, type, nullptr);
    setSampling(texture);
    return texture;
}

// GL's default minifying filter expects mipmaps, and a texture with level 0 alone would be
// incomplete under it. Leaves the texture bound.
void FrameTargets::setSampling(GLuint texture)
{
    gl_.glBindTexture(GL_TEXTURE_2D, texture);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Leaves the new framebuffer bound; bindResolvedColor() relies on that to attach its depth.
GLuint FrameTargets::makeFramebuffer(GLuint texture)
{
    GLuint framebuffer = 0;
    gl_.glGenFramebuffers(1, &framebuffer);
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return framebuffer;
}

// Can be called repeatedly for the same set: a buffer already started is not started again.
// Without an allocator or with an empty size it does nothing, and the textures are made when first
// bound.
void FrameTargets::prepare(const FrameTargetSet &set)
{
    if (!allocator_ || set.size.isEmpty())
        return;
    // A set of another size or sample count is of no use any more; dropping it waits for its
    // unfinished allocations.
    if (prepared_ && (prepared_->size != set.size || prepared_->samples != set.samples))
        releasePrepared();
    if (!prepared_)
        prepared_ = Prepared{.size = set.size, .samples = set.samples};
    // What the targets already have at that size and sample count stays.
    const bool fits = set.size == size_ && set.samples == samples_;
    // Skips a buffer the current targets already have. If the scene is bound at 800 × 600 with 4
    // samples and the same is asked with reflectance added, only the two reflectance textures are
    // started.
    const auto start = [&](PreparedBuffer buffer, bool wanted, GLuint made, GLenum format, int samples) {
        std::optional<QFuture<GLuint>> &future = (*prepared_).*buffer;
        if (wanted && !(fits && made) && !future)
            future = allocator_->allocate({format, set.size, 1, samples});
    };
    start(&Prepared::color, true, color_, sceneColorFormat, set.samples);
    start(&Prepared::depth, true, depth_, sceneDepthFormat, set.samples);
    start(&Prepared::reflectance, set.reflectance, reflectance_, reflectanceFormat, set.samples);
    // The resolved buffers have one sample each, whatever the scene's count.
    start(&Prepared::resolvedReflectance, set.reflectance, resolvedReflectance_, reflectanceFormat, 1);
    start(&Prepared::resolvedColor, set.resolvedColor, resolvedColor_, sceneColorFormat, 1);
    start(&Prepared::resolvedColorDepth, set.resolvedColor, resolvedColorDepth_, resolvedColorDepthFormat, 1);
    start(&Prepared::resolvedDepth, set.resolvedDepth, resolvedDepth_, sceneDepthFormat, 1);
}

// True also when nothing was prepared. Once it is true, taking the textures does not wait.
bool FrameTargets::prepared() const
{
    return !prepared_ || std::all_of(preparedBuffers.begin(), preparedBuffers.end(), [&](PreparedBuffer buffer) {
        const std::optional<QFuture<GLuint>> &future = (*prepared_).*buffer;
        return !future || future->isFinished();
    });
}

void FrameTargets::releasePrepared()
{
    if (!prepared_)
        return;
    // result() blocks until the allocation is done. Slots already emptied by takeOrMake() are
    // skipped, as those textures now belong to the targets, and a result of 0 leaves nothing to
    // delete.
    for (const PreparedBuffer buffer : preparedBuffers) {
        const std::optional<QFuture<GLuint>> &future = (*prepared_).*buffer;
        if (future)
            if (const GLuint texture = future->result())
                gl_.glDeleteTextures(1, &texture);
    }
    prepared_.reset();
}

// Compares the prepared set with size_ and samples_, so both must be set before the call. The
// sample count compared is the scene's, even for a single-sample buffer. Waits if the allocation
// is unfinished, and makes the texture here if there is none or the result is 0.
GLuint FrameTargets::takeOrMake(PreparedBuffer buffer, GLenum format, bool multisampled)
{
    GLuint texture = 0;
    if (prepared_ && prepared_->size == size_ && prepared_->samples == samples_) {
        std::optional<QFuture<GLuint>> &future = (*prepared_).*buffer;
        // Emptying the slot hands over ownership, so releasePrepared() will not delete the
        // texture.
        if (future)
            texture = std::exchange(future, std::nullopt)->result();
    }
    // Multisampled textures have no filter or wrap state to set, so setSampling() is left out for
    // them.
    if (multisampled) {
        if (!texture) {
            gl_.glGenTextures(1, &texture);
            gl_.glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture);
            gl_.glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples_, format, size_.width(), size_.height(),
                                        GL_TRUE);
        }
        return texture;
    }
    if (!texture)
        return makeTexture(size_, format);
    setSampling(texture);
    return texture;
}

// Rebuilds only on a change: a new size or sample count replaces the whole scene set, a change of
// reflectance alone just its own buffers. Colour and depth are not cleared here.
void FrameTargets::bindScene(QSize size, int samples, bool reflectance)
{
    // One sample means no multisampling: a multisampled buffer may get more samples than asked.
    const GLenum target = samples > 1 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
    if (size != size_ || samples != samples_) {
        releaseScene();
        ++madeCount_;
        // Set after releaseScene(), which resets them, and before takeOrMake(), which reads them.
        size_ = size;
        samples_ = samples;
        depth_ = takeOrMake(&Prepared::depth, sceneDepthFormat, samples > 1);
        color_ = takeOrMake(&Prepared::color, sceneColorFormat, samples > 1);
        GLint given = 1;
        if (samples > 1) {
            // Asks the GL for the real sample count. If 3 were asked and 4 given, sceneSamples_ is
            // 4 while samples_ stays 3, so the next call asking for 3 does not rebuild.
            gl_.glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, color_);
            gl_.glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &given);
        }
        sceneSamples_ = std::max(1, int(given));
        gl_.glGenFramebuffers(1, &framebuffer_);
        gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, color_, 0);
        gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, target, depth_, 0);
    }
    // releaseScene() has set reflectance_ to 0, so after a change of size this makes the
    // reflectance again as well.
    if (reflectance != (reflectance_ != 0)) {
        releaseReflectance();
        if (reflectance) {
            ++madeCount_;
            reflectance_ = takeOrMake(&Prepared::reflectance, reflectanceFormat, samples > 1);
            resolvedReflectance_ = takeOrMake(&Prepared::resolvedReflectance, reflectanceFormat, false);
            resolvedReflectanceFramebuffer_ = makeFramebuffer(resolvedReflectance_);
            // makeFramebuffer() left its own framebuffer bound, so the scene's must be bound again
            // before attaching to it.
            gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
            gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, target, reflectance_, 0);
        }
    }
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    gl_.glDrawBuffers(reflectance_ ? 2 : 1, buffers);
    if (reflectance_) {
        // Pixels that no draw gives a reflectance keep 0.
        const GLfloat zero[] = {0, 0, 0, 0};
        gl_.glClearBufferfv(GL_COLOR, 1, zero);
    }
    gl_.glViewport(0, 0, size_.width(), size_.height());
}

// The three names are made and cleared together, so a reflectance_ of 0 means there is none of
// them.
void FrameTargets::releaseReflectance()
{
    if (!reflectance_)
        return;
    gl_.glDeleteFramebuffers(1, &resolvedReflectanceFramebuffer_);
    const GLuint textures[] = {reflectance_, resolvedReflectance_};
    gl_.glDeleteTextures(2, textures);
    reflectance_ = resolvedReflectanceFramebuffer_ = resolvedReflectance_ = 0;
}

// Gives the single-sample framebuffer that the resolved colour is drawn into; resolve() does not
// copy colour. Made on first use at the scene's size and kept until releaseScene().
void FrameTargets::bindResolvedColor()
{
    if (!resolvedColor_) {
        resolvedColor_ = takeOrMake(&Prepared::resolvedColor, sceneColorFormat, false);
        resolvedColorDepth_ = takeOrMake(&Prepared::resolvedColorDepth, resolvedColorDepthFormat, false);
        resolvedFramebuffer_ = makeFramebuffer(resolvedColor_);
        gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, resolvedColorDepth_, 0);
    }
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, resolvedFramebuffer_);
    gl_.glViewport(0, 0, size_.width(), size_.height());
}

// Copies the scene's depth, if asked, and its reflectance, if it has any, into single-sample
// textures. The draw binding may be left on one of those framebuffers, so the next pass must bind
// its own target.
void FrameTargets::resolve(bool depth)
{
    const int w = size_.width(), h = size_.height();
    gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    if (depth) {
        if (!resolvedDepth_) {
            // Made when a pass first reads depth: the driver clears every buffer it allocates.
            resolvedDepth_ = takeOrMake(&Prepared::resolvedDepth, sceneDepthFormat, false);
            gl_.glGenFramebuffers(1, &resolvedDepthFramebuffer_);
            gl_.glBindFramebuffer(GL_FRAMEBUFFER, resolvedDepthFramebuffer_);
            gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, resolvedDepth_, 0);
            // This framebuffer has no colour attachment, and some GL versions call it incomplete
            // unless its draw and read buffers are none.
            gl_.glDrawBuffer(GL_NONE);
            gl_.glReadBuffer(GL_NONE);
            // Binding GL_FRAMEBUFFER above replaced the read binding too, so the scene is bound
            // for reading again.
            gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        }
        gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedDepthFramebuffer_);
        // Depth can only be blitted with GL_NEAREST and between equal formats, which is why both
        // sides use sceneDepthFormat.
        gl_.glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    if (reflectance_) {
        gl_.glReadBuffer(GL_COLOR_ATTACHMENT1);
        gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedReflectanceFramebuffer_);
        gl_.glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // The read buffer is state of the scene's framebuffer; put back so that later reads get
        // the colour.
        gl_.glReadBuffer(GL_COLOR_ATTACHMENT0);
    }
}

// A target is remade when its size or format differs from the last call under that name. Using one
// name for 960 × 540 and then 480 × 270 would allocate on both calls in every frame, so each needs
// its own name. A kept target still holds its old pixels.
const RenderTarget &FrameTargets::bindIntermediate(const std::string &name, QSize size, GLenum format)
{
    Intermediate &intermediate = intermediates_[name];
    RenderTarget &target = intermediate.target;
    if (target.size != size || target.format != format) {
        release(target);
        ++madeCount_;
        target.texture = makeTexture(size, format);
        target.framebuffer = makeFramebuffer(target.texture);
        target.size = size;
        target.format = format;
    }
    intermediate.used = true;
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl_.glViewport(0, 0, size.width(), size.height());
    return target;
}

// Gives 0 for an unknown name. Looking a texture up does not mark it used, so only binding keeps
// it past endFrame().
GLuint FrameTargets::intermediateTexture(const std::string &name) const
{
    const auto found = intermediates_.find(name);
    return found == intermediates_.end() ? 0 : found->second.target.texture;
}

// A target bound in frame 1 but not in frame 2 survives the first call, which clears its mark, and
// is released by the second. It must therefore run once a frame, after the last use of the
// intermediates.
void FrameTargets::endFrame()
{
    for (auto it = intermediates_.begin(); it != intermediates_.end();) {
        if (!it->second.used) {
            release(it->second.target);
            it = intermediates_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

void FrameTargets::release(RenderTarget &target)
{
    if (target.framebuffer)
        gl_.glDeleteFramebuffers(1, &target.framebuffer);
    if (target.texture)
        gl_.glDeleteTextures(1, &target.texture);
    target = {};
}

// Leaves prepared textures alone, so bindScene() can still take them after this.
void FrameTargets::releaseScene()
{
    releaseReflectance();
    if (!framebuffer_)
        return;
    // Deleting the name 0 does nothing in GL, so resolved buffers that were not made can stay in
    // the lists.
    const GLuint framebuffers[] = {framebuffer_, resolvedFramebuffer_, resolvedDepthFramebuffer_};
    const GLuint textures[] = {color_, depth_, resolvedColor_, resolvedColorDepth_, resolvedDepth_};
    gl_.glDeleteFramebuffers(3, framebuffers);
    gl_.glDeleteTextures(5, textures);
    resolvedColorDepth_ = 0;
    framebuffer_ = color_ = depth_ = resolvedFramebuffer_ = resolvedColor_ = 0;
    resolvedDepthFramebuffer_ = resolvedDepth_ = 0;
    // Resetting the size makes the next bindScene() build a new set.
    size_ = {};
    samples_ = 0;
    sceneSamples_ = 1;
}

} // namespace scene::render
