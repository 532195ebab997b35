/*
 * Owns the depth texture array, its framebuffer and a second sampler, which are made and deleted
 * together. reserve may order storage ahead of time on the allocator's thread; prepare later takes
 * it over or allocates on the spot. A drawing round calls prepare, then bindLayer for each layer,
 * and readDepths reads from the layer bound last.
 */
#include "platform/scene/render/ShadowMap.h"

#include "platform/scene/render/GpuStorageAllocator.h"

#include <algorithm>
#include <cmath>

namespace scene::render {

int ShadowMap::cappedSize(int requested, int cascades, int maxTextureSize)
{
    const int wanted = requested > 0 ? requested : defaultSize;
    // Four cascades of 2 bytes a texel in 64 MiB leave a side of 2896, so the default 2048 fits.
    const auto budgetSide = int(std::sqrt(double(memoryBudget) / (double(bytesPerTexel) * std::max(1, cascades))));
    return std::max(1, std::min({wanted, maxTextureSize, budgetSide}));
}

ShadowMap::~ShadowMap()
{
    releaseReserved();
    release();
}

void ShadowMap::reserve(int size, int layers)
{
    // Nothing to do without an allocator, when the present texture already fits, or when the same
    // shape is on order.
    if (!allocator_ || (size == size_ && layers == layers_)
        || (reserved_ && reserved_->size == size && reserved_->layers == layers))
        return;
    releaseReserved();
    reserved_ = Reserved{size, layers, allocator_->allocate({depthFormat, QSize(size, size), 1, 1, layers})};
}

void ShadowMap::releaseReserved()
{
    if (!reserved_)
        return;
    // result() waits for the allocator, so a texture still being made is deleted too and does not
    // leak. 0 means there is none.
    if (const GLuint texture = reserved_->texture.result())
        gl_.glDeleteTextures(1, &texture);
    reserved_.reset();
}

GLuint ShadowMap::takeTexture()
{
    // Compares with size_ and layers_, so prepare has to set them before it calls this. A
    // reservation of another shape is left alone.
    if (reserved_ && reserved_->size == size_ && reserved_->layers == layers_) {
        const GLuint texture = reserved_->texture.result();
        reserved_.reset();
        if (texture)
            return texture;
    }
    ++madeCount_;
    GLuint texture = 0;
    gl_.glGenTextures(1, &texture);
    gl_.glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    gl_.glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GLint(depthFormat), size_, size_, layers_, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
    return texture;
}

void ShadowMap::prepare(int size, int layers)
{
    if (size != size_ || layers != layers_) {
        // The old texture goes before the new one is taken, so the two do not add up in memory
        // here.
        release();
        size_ = size;
        layers_ = layers;
        texture_ = takeTexture();
        gl_.glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
        gl_.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl_.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        // A sampler bound to a texture unit overrides the texture's own filtering, so one texture
        // can be read both ways.
        gl_.glGenSamplers(1, &nearestSampler_);
        gl_.glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl_.glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl_.glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.glSamplerParameteri(nearestSampler_, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl_.glSamplerParameteri(nearestSampler_, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl_.glGenFramebuffers(1, &framebuffer_);
        gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        // The framebuffer has no colour attachment, and without these two calls OpenGL 3.3 would
        // treat it as incomplete.
        gl_.glDrawBuffer(GL_NONE);
        gl_.glReadBuffer(GL_NONE);
    }
    // Done even when the shape is unchanged, as other passes bind their own framebuffer and
    // viewport. bindLayer chooses the layer to draw into.
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.glViewport(0, 0, size_, size_);
}

void ShadowMap::bindLayer(int layer)
{
    gl_.glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, texture_, 0, layer);
}

std::vector<std::uint16_t> ShadowMap::readDepths(int x, int y, int width, int height)
{
    std::vector<std::uint16_t> depths(std::size_t(width) * std::size_t(height));
    GLint alignment = 4;
    gl_.glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // Rows must be packed tightly: three texels take 6 bytes, which an alignment of 4 would pad to
    // 8 and so run past the vector.
    gl_.glPixelStorei(GL_PACK_ALIGNMENT, bytesPerTexel);
    // With a pack buffer bound, the pointer would be taken as an offset into that buffer.
    gl_.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    gl_.glReadPixels(x, y, width, height, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, depths.data());
    gl_.glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return depths;
}

void ShadowMap::release()
{
    if (!texture_)
        return;
    gl_.glDeleteTextures(1, &texture_);
    gl_.glDeleteFramebuffers(1, &framebuffer_);
    gl_.glDeleteSamplers(1, &nearestSampler_);
    // The zeros mark the map as empty, so a second release does nothing and the next prepare
    // builds everything anew.
    texture_ = framebuffer_ = nearestSampler_ = 0;
    size_ = layers_ = 0;
}

} // namespace scene::render
