#include "platform/scene/render/FrameTargets.h"

#include <algorithm>

namespace scene::render {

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

void FrameTargets::bind(QSize size, int samples, bool reflectance)
{
    // One sample means no multisampling: a multisampled buffer may get more samples than asked.
    const auto storage = [&](GLenum format) {
        if (samples > 1)
            gl_.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.width(), size.height());
        else
            gl_.glRenderbufferStorage(GL_RENDERBUFFER, format, size.width(), size.height());
    };
    if (size != size_ || samples != samples_) {
        release();
        size_ = size;
        samples_ = samples;
        gl_.glGenFramebuffers(1, &framebuffer_);
        gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        gl_.glGenRenderbuffers(1, &color_);
        gl_.glBindRenderbuffer(GL_RENDERBUFFER, color_);
        storage(GL_RGBA16F);
        gl_.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        gl_.glGenRenderbuffers(1, &depth_);
        gl_.glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        storage(GL_DEPTH_COMPONENT24);
        gl_.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);

        resolvedColor_ = makeTexture(size, GL_RGBA16F, GL_RGBA, GL_FLOAT);
        resolvedDepth_ = makeTexture(size, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
        resolvedFramebuffer_ = makeFramebuffer(resolvedColor_);
        gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, resolvedDepth_, 0);
        colorFramebuffer_ = makeFramebuffer(resolvedColor_);
        occlusion_ = makeTexture(size, GL_R8, GL_RED, GL_UNSIGNED_BYTE);
        occlusionFramebuffer_ = makeFramebuffer(occlusion_);
        for (int i = 0; i < 2; ++i) {
            bloom_[i] = makeTexture(bloomSize(), GL_RGBA16F, GL_RGBA, GL_FLOAT);
            bloomFramebuffers_[i] = makeFramebuffer(bloom_[i]);
        }
    }
    if (reflectance != (reflectance_ != 0)) {
        releaseReflectance();
        gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        if (reflectance) {
            gl_.glGenRenderbuffers(1, &reflectance_);
            gl_.glBindRenderbuffer(GL_RENDERBUFFER, reflectance_);
            storage(GL_RGBA16F);
            gl_.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_RENDERBUFFER, reflectance_);
            resolvedReflectance_ = makeTexture(size, GL_RGBA16F, GL_RGBA, GL_FLOAT);
            reflectanceFramebuffer_ = makeFramebuffer(resolvedReflectance_);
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
    gl_.glDeleteFramebuffers(1, &reflectanceFramebuffer_);
    gl_.glDeleteRenderbuffers(1, &reflectance_);
    gl_.glDeleteTextures(1, &resolvedReflectance_);
    reflectanceFramebuffer_ = reflectance_ = resolvedReflectance_ = 0;
}

ResolvedFrame FrameTargets::resolved() const
{
    return {size_, resolvedColor_, resolvedDepth_, resolvedReflectance_, colorFramebuffer_};
}

void FrameTargets::resolve()
{
    gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedFramebuffer_);
    gl_.glBlitFramebuffer(0, 0, size_.width(), size_.height(), 0, 0, size_.width(), size_.height(),
                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    if (reflectance_) {
        gl_.glReadBuffer(GL_COLOR_ATTACHMENT1);
        gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, reflectanceFramebuffer_);
        gl_.glBlitFramebuffer(0, 0, size_.width(), size_.height(), 0, 0, size_.width(), size_.height(),
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl_.glReadBuffer(GL_COLOR_ATTACHMENT0);
    }
}

void FrameTargets::bindOcclusion()
{
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, occlusionFramebuffer_);
    gl_.glViewport(0, 0, size_.width(), size_.height());
}

void FrameTargets::bindBloom(int index)
{
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, bloomFramebuffers_[index]);
    gl_.glViewport(0, 0, bloomSize().width(), bloomSize().height());
}

QSize FrameTargets::bloomSize() const
{
    return {std::max(1, size_.width() / 2), std::max(1, size_.height() / 2)};
}

void FrameTargets::release()
{
    releaseReflectance();
    if (!framebuffer_)
        return;
    const GLuint framebuffers[] = {framebuffer_, resolvedFramebuffer_, colorFramebuffer_, occlusionFramebuffer_,
                                   bloomFramebuffers_[0], bloomFramebuffers_[1]};
    const GLuint renderbuffers[] = {color_, depth_};
    const GLuint textures[] = {resolvedColor_, resolvedDepth_, occlusion_, bloom_[0], bloom_[1]};
    gl_.glDeleteFramebuffers(6, framebuffers);
    gl_.glDeleteRenderbuffers(2, renderbuffers);
    gl_.glDeleteTextures(5, textures);
    framebuffer_ = color_ = depth_ = resolvedFramebuffer_ = resolvedColor_ = resolvedDepth_ = colorFramebuffer_ = 0;
    occlusionFramebuffer_ = occlusion_ = 0;
    bloomFramebuffers_[0] = bloomFramebuffers_[1] = bloom_[0] = bloom_[1] = 0;
    size_ = {};
    samples_ = 0;
}

} // namespace scene::render
