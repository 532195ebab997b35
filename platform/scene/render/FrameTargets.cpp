#include "platform/scene/render/FrameTargets.h"

#include "platform/scene/render/GpuStorageAllocator.h"

#include <algorithm>

namespace scene::render {

namespace {

// The layout and type that go with a sized internal format for a texture without data.
std::pair<GLenum, GLenum> layoutOf(GLenum format)
{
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
    default:
        return {GL_RGBA, GL_FLOAT};
    }
}

} // namespace

FrameTargets::~FrameTargets()
{
    releasePrepared();
    releaseScene();
    for (auto &[name, intermediate] : intermediates_)
        release(intermediate.target);
}

GLuint FrameTargets::makeTexture(QSize size, GLint format, GLenum layout, GLenum type)
{
    GLuint texture = 0;
    gl_.glGenTextures(1, &texture);
    gl_.glBindTexture(GL_TEXTURE_2D, texture);
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, format, size.width(), size.height(), 0, layout, type, nullptr);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

GLuint FrameTargets::makeFramebuffer(GLuint texture)
{
    GLuint framebuffer = 0;
    gl_.glGenFramebuffers(1, &framebuffer);
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return framebuffer;
}

GLuint FrameTargets::makeSceneTexture(GLenum format, GLenum layout, GLenum type)
{
    if (samples_ <= 1)
        return makeTexture(size_, GLint(format), layout, type);
    GLuint texture = 0;
    gl_.glGenTextures(1, &texture);
    gl_.glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture);
    gl_.glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples_, format, size_.width(), size_.height(), GL_TRUE);
    return texture;
}

void FrameTargets::prepareScene(QSize size, int samples)
{
    if (!allocator_ || samples <= 1 || (size == size_ && samples == samples_)
        || (prepared_ && prepared_->size == size && prepared_->samples == samples))
        return;
    releasePrepared();
    prepared_ = Prepared{size, samples, allocator_->allocate({sceneColorFormat, size, 1, samples}),
                         allocator_->allocate({sceneDepthFormat, size, 1, samples})};
}

void FrameTargets::releasePrepared()
{
    if (!prepared_)
        return;
    for (const QFuture<GLuint> *prepared : {&prepared_->color, &prepared_->depth})
        if (const GLuint texture = prepared->result())
            gl_.glDeleteTextures(1, &texture);
    prepared_.reset();
}

std::pair<GLuint, GLuint> FrameTargets::takePreparedScene()
{
    if (!prepared_ || prepared_->size != size_ || prepared_->samples != samples_)
        return {0, 0};
    const std::pair<GLuint, GLuint> taken{prepared_->color.result(), prepared_->depth.result()};
    prepared_.reset();
    return taken;
}

void FrameTargets::bindScene(QSize size, int samples, bool reflectance)
{
    // One sample means no multisampling: a multisampled buffer may get more samples than asked.
    const auto storage = [&](GLenum format) {
        if (samples > 1)
            gl_.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.width(), size.height());
        else
            gl_.glRenderbufferStorage(GL_RENDERBUFFER, format, size.width(), size.height());
    };
    if (size != size_ || samples != samples_) {
        releaseScene();
        ++madeCount_;
        size_ = size;
        samples_ = samples;
        const auto [color, depth] = takePreparedScene();
        depth_ = depth ? depth : makeSceneTexture(sceneDepthFormat, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
        if (color) {
            color_ = color;
        } else {
            const auto [layout, type] = layoutOf(sceneColorFormat);
            color_ = makeSceneTexture(sceneColorFormat, layout, type);
        }
        const GLenum target = samples > 1 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
        GLint given = 1;
        if (samples > 1) {
            gl_.glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, color_);
            gl_.glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &given);
        }
        sceneSamples_ = std::max(1, int(given));
        gl_.glGenFramebuffers(1, &framebuffer_);
        gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, color_, 0);
        gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, target, depth_, 0);
    }
    if (reflectance != (reflectance_ != 0)) {
        releaseReflectance();
        if (reflectance) {
            ++madeCount_;
            gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
            gl_.glGenRenderbuffers(1, &reflectance_);
            gl_.glBindRenderbuffer(GL_RENDERBUFFER, reflectance_);
            storage(GL_RGBA16F);
            gl_.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_RENDERBUFFER, reflectance_);
            resolvedReflectance_ = makeTexture(size, GL_RGBA16F, GL_RGBA, GL_FLOAT);
            resolvedReflectanceFramebuffer_ = makeFramebuffer(resolvedReflectance_);
        }
    }
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    gl_.glDrawBuffers(reflectance_ ? 2 : 1, buffers);
    if (reflectance_) {
        const GLfloat zero[] = {0, 0, 0, 0};
        gl_.glClearBufferfv(GL_COLOR, 1, zero);
    }
    gl_.glViewport(0, 0, size_.width(), size_.height());
}

void FrameTargets::releaseReflectance()
{
    if (!reflectance_)
        return;
    gl_.glDeleteFramebuffers(1, &resolvedReflectanceFramebuffer_);
    gl_.glDeleteRenderbuffers(1, &reflectance_);
    gl_.glDeleteTextures(1, &resolvedReflectance_);
    reflectance_ = resolvedReflectanceFramebuffer_ = resolvedReflectance_ = 0;
}

void FrameTargets::bindResolvedColor()
{
    if (!resolvedColor_) {
        const auto [layout, type] = layoutOf(sceneColorFormat);
        resolvedColor_ = makeTexture(size_, sceneColorFormat, layout, type);
        resolvedFramebuffer_ = makeFramebuffer(resolvedColor_);
        gl_.glGenRenderbuffers(1, &resolvedColorDepth_);
        gl_.glBindRenderbuffer(GL_RENDERBUFFER, resolvedColorDepth_);
        gl_.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, size_.width(), size_.height());
        gl_.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolvedColorDepth_);
    }
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, resolvedFramebuffer_);
    gl_.glViewport(0, 0, size_.width(), size_.height());
}

void FrameTargets::resolve(bool depth)
{
    const int w = size_.width(), h = size_.height();
    gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    if (depth) {
        if (!resolvedDepth_) {
            // Made when a pass first reads depth: the driver clears every buffer it allocates.
            resolvedDepth_ = makeTexture(size_, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
            gl_.glGenFramebuffers(1, &resolvedDepthFramebuffer_);
            gl_.glBindFramebuffer(GL_FRAMEBUFFER, resolvedDepthFramebuffer_);
            gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, resolvedDepth_, 0);
            gl_.glDrawBuffer(GL_NONE);
            gl_.glReadBuffer(GL_NONE);
            gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        }
        gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedDepthFramebuffer_);
        gl_.glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    if (reflectance_) {
        gl_.glReadBuffer(GL_COLOR_ATTACHMENT1);
        gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedReflectanceFramebuffer_);
        gl_.glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl_.glReadBuffer(GL_COLOR_ATTACHMENT0);
    }
}

const RenderTarget &FrameTargets::bindIntermediate(const std::string &name, QSize size, GLenum format)
{
    Intermediate &intermediate = intermediates_[name];
    RenderTarget &target = intermediate.target;
    if (target.size != size || target.format != format) {
        release(target);
        ++madeCount_;
        const auto [layout, type] = layoutOf(format);
        target.texture = makeTexture(size, GLint(format), layout, type);
        target.framebuffer = makeFramebuffer(target.texture);
        target.size = size;
        target.format = format;
    }
    intermediate.used = true;
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl_.glViewport(0, 0, size.width(), size.height());
    return target;
}

GLuint FrameTargets::intermediateTexture(const std::string &name) const
{
    const auto found = intermediates_.find(name);
    return found == intermediates_.end() ? 0 : found->second.target.texture;
}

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

void FrameTargets::releaseScene()
{
    releaseReflectance();
    if (!framebuffer_)
        return;
    const GLuint framebuffers[] = {framebuffer_, resolvedFramebuffer_, resolvedDepthFramebuffer_};
    const GLuint textures[] = {color_, depth_, resolvedColor_, resolvedDepth_};
    gl_.glDeleteFramebuffers(3, framebuffers);
    gl_.glDeleteTextures(4, textures);
    gl_.glDeleteRenderbuffers(1, &resolvedColorDepth_);
    resolvedColorDepth_ = 0;
    framebuffer_ = color_ = depth_ = resolvedFramebuffer_ = resolvedColor_ = 0;
    resolvedDepthFramebuffer_ = resolvedDepth_ = 0;
    size_ = {};
    samples_ = 0;
    sceneSamples_ = 1;
}

} // namespace scene::render
