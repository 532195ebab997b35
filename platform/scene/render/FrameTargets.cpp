#include "platform/scene/render/FrameTargets.h"

namespace scene::render {

GLuint FrameTargets::makeTexture(GLint format, GLenum layout, GLenum type)
{
    GLuint texture = 0;
    gl_.glGenTextures(1, &texture);
    gl_.glBindTexture(GL_TEXTURE_2D, texture);
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, format, size_.width(), size_.height(), 0, layout, type, nullptr);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void FrameTargets::bind(QSize size, int samples)
{
    if (size != size_ || samples != samples_) {
        release();
        size_ = size;
        samples_ = samples;
        // One sample means no multisampling: a multisampled buffer may get more samples than asked.
        const auto storage = [&](GLenum format) {
            if (samples > 1)
                gl_.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.width(), size.height());
            else
                gl_.glRenderbufferStorage(GL_RENDERBUFFER, format, size.width(), size.height());
        };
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

        resolvedColor_ = makeTexture(GL_RGBA16F, GL_RGBA, GL_FLOAT);
        resolvedDepth_ = makeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
        gl_.glGenFramebuffers(1, &resolvedFramebuffer_);
        gl_.glBindFramebuffer(GL_FRAMEBUFFER, resolvedFramebuffer_);
        gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolvedColor_, 0);
        gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, resolvedDepth_, 0);

        occlusion_ = makeTexture(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
        gl_.glGenFramebuffers(1, &occlusionFramebuffer_);
        gl_.glBindFramebuffer(GL_FRAMEBUFFER, occlusionFramebuffer_);
        gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, occlusion_, 0);
    }
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.glViewport(0, 0, size_.width(), size_.height());
}

void FrameTargets::resolve()
{
    gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedFramebuffer_);
    gl_.glBlitFramebuffer(0, 0, size_.width(), size_.height(), 0, 0, size_.width(), size_.height(),
                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

void FrameTargets::bindOcclusion()
{
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, occlusionFramebuffer_);
    gl_.glViewport(0, 0, size_.width(), size_.height());
}

void FrameTargets::release()
{
    if (!framebuffer_)
        return;
    const GLuint framebuffers[] = {framebuffer_, resolvedFramebuffer_, occlusionFramebuffer_};
    const GLuint renderbuffers[] = {color_, depth_};
    const GLuint textures[] = {resolvedColor_, resolvedDepth_, occlusion_};
    gl_.glDeleteFramebuffers(3, framebuffers);
    gl_.glDeleteRenderbuffers(2, renderbuffers);
    gl_.glDeleteTextures(3, textures);
    framebuffer_ = color_ = depth_ = resolvedFramebuffer_ = resolvedColor_ = resolvedDepth_ = 0;
    occlusionFramebuffer_ = occlusion_ = 0;
    size_ = {};
    samples_ = 0;
}

} // namespace scene::render
