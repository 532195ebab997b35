/*
 * Renders an environment texture into two cube maps through a fixed list of steps, one per face
 * and level, which drawing, reading back, uploading and the cache key all walk in the same order.
 * update() starts a set of maps in making_ and fills it from the cache, draws it whole, or leaves
 * it to advance(), which draws one band per call with a fence after it. complete() stores the maps
 * if they have a key and then swaps them in, so the getters show no half-made maps. The BRDF table
 * stands apart and is made at the first brdfLut() call.
 */
#include "platform/scene/render/EnvironmentLighting.h"

#include "platform/scene/render/LightingMapCache.h"
#include "platform/scene/render/ShaderProgramCache.h"
#include "platform/scene/render/ShaderSources.h"

#include <algorithm>
#include <numbers>
#include <vector>

namespace scene::render {

namespace {

constexpr int irradianceSamples = 128;
constexpr int prefilterSamples = 64;
constexpr int faceCount = 6;
// The irradiance map's faces, then each level's faces of the prefiltered map.
constexpr int stepCount = faceCount + faceCount * EnvironmentLighting::prefilteredLevels;
// Environment samples a band of sliced work takes at most (one row at least).
constexpr int bandSamples = 64 * 1024;

// The BRDF table as the first renderer of the process computed it (red and green per texel).
std::vector<float> &computedBrdfLut()
{
    static std::vector<float> table;
    return table;
}

// What one step draws.
struct Step {
    bool irradiance;
    int level;
    int face;
    int size;    // of the level, in texels
    int samples; // per texel
    float roughness;
};

// Stored maps hold RGB half floats, each step's face in step order.
constexpr int texelBytes = 3 * 2;

qsizetype stepBytes(int size)
{
    return qsizetype(size) * size * texelBytes;
}

// Steps 0 to 5 are the irradiance faces; from 6 on, dividing by six gives the level and the
// remainder gives the face. Step 20 has 14 / 6 = level 2, face 2, size 128 >> 2 = 32 and roughness
// 2 / 5 = 0.4.
Step stepAt(int index)
{
    if (index < faceCount)
        return {true, 0, index, EnvironmentLighting::irradianceSize, irradianceSamples, 1.0f};
    const int level = (index - faceCount) / faceCount;
    const int levels = EnvironmentLighting::prefilteredLevels;
    // The sharpest level reads the environment once per texel.
    return {false,
            level,
            (index - faceCount) % faceCount,
            std::max(1, EnvironmentLighting::prefilteredSize >> level),
            level == 0 ? 1 : prefilterSamples,
            float(level) / float(levels - 1)};
}

// The irradiance faces take 6 * 6144 = 36864 bytes and the prefiltered levels 786240, so a stored
// set is 823104 bytes long.
qsizetype mapsBytes()
{
    qsizetype bytes = 0;
    for (int index = 0; index < stepCount; ++index)
        bytes += stepBytes(stepAt(index).size);
    return bytes;
}

// What makes the maps of an image, besides the driver: the programs and the steps.
QByteArray recipe()
{
    // Goes into the cache key, so a change of shader text, size, sample count or roughness leads
    // to another entry instead of stale maps.
    QByteArray text = QByteArray(shaders::cubeFaceVertex()) + '\n' + shaders::prefilterFragment();
    for (int index = 0; index < stepCount; ++index) {
        const Step step = stepAt(index);
        text += QByteArray::number(step.size) + ' ' + QByteArray::number(step.samples) + ' '
                + QByteArray::number(step.roughness) + '\n';
    }
    return text;
}

} // namespace

EnvironmentLighting::EnvironmentLighting(Gl &gl, ShaderProgramCache &programs, GLuint emptyVertexArray)
    : gl_(gl), programs_(programs), emptyVertexArray_(emptyVertexArray)
{
    gl_.glGenFramebuffers(1, &framebuffer_);
}

EnvironmentLighting::~EnvironmentLighting()
{
    // Maps under way own two textures and perhaps a fence of their own, apart from the maps in
    // force deleted below.
    dropMaking();
    const GLuint textures[] = {irradiance_, prefiltered_, brdfLut_};
    gl_.glDeleteTextures(3, textures);
    gl_.glDeleteFramebuffers(1, &framebuffer_);
}

bool EnvironmentLighting::update(GLuint environment, const QByteArray &contentDigest)
{
    // The texture's GL name alone decides whether maps are made again; the digest serves only the
    // cache.
    if (environment == source_)
        return true;
    if (making_ && making_->source == environment)
        return false;
    // Maps under way for another environment are dropped unfinished.
    dropMaking();
    making_ = Making{environment, makeCubeMap(irradianceSize, 1), makeCubeMap(prefilteredSize, prefilteredLevels)};
    gl_.glBindTexture(GL_TEXTURE_2D, environment);
    // An equirectangular image meets itself at its left and right edges but ends at the poles, so
    // it repeats across and clamps up and down.
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    static const QByteArray steps = recipe();
    making_->cacheKey = LightingMapCache::key(steps, contentDigest);
    if (const QByteArray stored = LightingMapCache::load(making_->cacheKey, mapsBytes()); !stored.isEmpty()) {
        uploadMaps(*making_, stored);
        // Without a key, complete() neither reads the maps back nor stores again what was just
        // loaded.
        making_->cacheKey.clear();
        complete();
        return true;
    }
    if (slices_)
        return false;
    finish();
    return true;
}

bool EnvironmentLighting::advance()
{
    if (!making_)
        return false;
    if (making_->fence) {
        // A zero timeout only asks whether the last band is done. If it is not, nothing more is
        // queued, so the bands never pile up on the GPU.
        if (gl_.glClientWaitSync(making_->fence, 0, 0) == GL_TIMEOUT_EXPIRED)
            return true;
        gl_.glDeleteSync(making_->fence);
        making_->fence = nullptr;
    }
    // The last band needs no fence: GL runs commands in order, so later draws that sample the maps
    // see them finished.
    if (drawBand(*making_)) {
        complete();
        return false;
    }
    making_->fence = gl_.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The wait above passes no flush flag, so without this the fence might stay unsent and never
    // be seen as signalled.
    gl_.glFlush();
    return true;
}

void EnvironmentLighting::finish()
{
    if (!making_)
        return;
    // The fence only paces sliced work; the remaining bands can be queued behind the last one
    // without waiting for it.
    if (making_->fence) {
        gl_.glDeleteSync(making_->fence);
        making_->fence = nullptr;
    }
    while (!drawBand(*making_)) {
    }
    complete();
}

void EnvironmentLighting::dropMaking()
{
    if (!making_)
        return;
    const GLuint textures[] = {making_->irradiance, making_->prefiltered};
    gl_.glDeleteTextures(2, textures);
    if (making_->fence)
        gl_.glDeleteSync(making_->fence);
    making_.reset();
}

void EnvironmentLighting::complete()
{
    // Reading back makes the CPU wait for the GPU, so it is done once per set, and only for maps
    // that have a key.
    if (!making_->cacheKey.isEmpty())
        LightingMapCache::store(making_->cacheKey, readMaps(*making_));
    const GLuint textures[] = {irradiance_, prefiltered_};
    // Names of 0 are ignored by glDeleteTextures, so the first set needs no case of its own.
    gl_.glDeleteTextures(2, textures);
    irradiance_ = making_->irradiance;
    prefiltered_ = making_->prefiltered;
    source_ = making_->source;
    // Making deletes nothing when destroyed, so the texture names handed over above stay valid.
    making_.reset();
}

GLuint EnvironmentLighting::makeCubeMap(int size, int levels)
{
    GLuint cube = 0;
    gl_.glGenTextures(1, &cube);
    gl_.glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    for (int level = 0; level < levels; ++level)
        for (int face = 0; face < faceCount; ++face)
            gl_.glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), level, GL_RGB16F,
                             std::max(1, size >> level), std::max(1, size >> level), 0, GL_RGB, GL_FLOAT, nullptr);
    // A full chain from 128 has eight levels; without this limit the six made here would leave the
    // texture incomplete for mipmap filtering.
    gl_.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, levels - 1);
    gl_.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        gl_.glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
    // This is state of the context, not of the texture: it lets filtering reach across face edges,
    // which would otherwise show as seams, above all in the small levels.
    gl_.glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    return cube;
}

QByteArray EnvironmentLighting::readMaps(const Making &making)
{
    QByteArray texels(mapsBytes(), Qt::Uninitialized);
    char *at = texels.data();
    // stepBytes() counts rows without padding, size * 6 bytes each; an alignment of 2 keeps that
    // true even for an odd size.
    gl_.glPixelStorei(GL_PACK_ALIGNMENT, 2);
    for (int index = 0; index < stepCount; ++index) {
        const Step step = stepAt(index);
        gl_.glBindTexture(GL_TEXTURE_CUBE_MAP, step.irradiance ? making.irradiance : making.prefiltered);
        gl_.glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(step.face), step.level, GL_RGB, GL_HALF_FLOAT, at);
        at += stepBytes(step.size);
    }
    return texels;
}

// Mirrors readMaps() in order and format. The texels must be mapsBytes() long, as nothing here
// checks the length while the pointer moves on.
void EnvironmentLighting::uploadMaps(const Making &making, const QByteArray &texels)
{
    const char *at = texels.constData();
    gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    for (int index = 0; index < stepCount; ++index) {
        const Step step = stepAt(index);
        gl_.glBindTexture(GL_TEXTURE_CUBE_MAP, step.irradiance ? making.irradiance : making.prefiltered);
        gl_.glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(step.face), step.level, 0, 0, step.size, step.size,
                            GL_RGB, GL_HALF_FLOAT, at);
        at += stepBytes(step.size);
    }
}

bool EnvironmentLighting::drawBand(Making &making)
{
    if (making.step == stepCount)
        return true;
    const Step step = stepAt(making.step);
    // An irradiance face allows 65536 / (32 * 128) = 16 rows, so two bands; level 1 allows 65536 /
    // (64 * 64) = 16 of its 64 rows, so four; level 0 allows 512 and is cut to its 128. The upper
    // bound stays at least 1 because row returns to 0 when a face is full.
    const int rows = std::clamp(bandSamples / (step.size * step.samples), 1, step.size - making.row);
    GLint width = 1, height = 1;
    gl_.glBindTexture(GL_TEXTURE_2D, making.source);
    gl_.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    gl_.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);

    QOpenGLShaderProgram &program = programs_.program(shaders::cubeFaceVertex(), shaders::prefilterFragment());
    program.bind();
    gl_.glActiveTexture(GL_TEXTURE0);
    gl_.glBindTexture(GL_TEXTURE_2D, making.source);
    program.setUniformValue("u_environment", 0);
    // The mean solid angle of a source texel, the sphere's 4 pi shared among them all: about
    // 6.0e-6 for an image of 2048 x 1024.
    program.setUniformValue("u_texelSolidAngle", float(4 * std::numbers::pi / (double(width) * height)));
    program.setUniformValue("u_irradiance", step.irradiance);
    program.setUniformValue("u_sampleCount", step.irradiance ? irradianceSamples : prefilterSamples);
    program.setUniformValue("u_roughness", step.roughness);
    program.setUniformValue("u_face", step.face);
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.glBindVertexArray(emptyVertexArray_);
    gl_.glDisable(GL_DEPTH_TEST);
    gl_.glDisable(GL_BLEND);
    // The whole face's viewport, cut to the band: each texel comes out as a whole face's draw makes it.
    gl_.glViewport(0, 0, step.size, step.size);
    gl_.glEnable(GL_SCISSOR_TEST);
    gl_.glScissor(0, making.row, step.size, rows);
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(step.face),
                               step.irradiance ? making.irradiance : making.prefiltered, step.level);
    gl_.glDrawArrays(GL_TRIANGLES, 0, 3);
    // Detached so that the framebuffer, which the BRDF table also uses, keeps no hold on a map
    // that is sampled or deleted later.
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl_.glDisable(GL_SCISSOR_TEST);
    program.release();

    making.row += rows;
    // Only a full face moves on to the next step, so row and step together always name the first
    // texel row not yet drawn.
    if (making.row == step.size) {
        making.row = 0;
        ++making.step;
    }
    return making.step == stepCount;
}

GLuint EnvironmentLighting::brdfLut()
{
    if (!brdfLut_)
        renderBrdfLut();
    return brdfLut_;
}

void EnvironmentLighting::renderBrdfLut()
{
    gl_.glGenTextures(1, &brdfLut_);
    gl_.glBindTexture(GL_TEXTURE_2D, brdfLut_);
    std::vector<float> &computed = computedBrdfLut();
    gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // With an empty table the null pointer only allocates the texture, and the draw below fills
    // it; otherwise the kept values go straight in and the shader is not needed.
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RG16F, brdfLutSize, brdfLutSize, 0, GL_RG, GL_FLOAT,
                     computed.empty() ? nullptr : computed.data());
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!computed.empty())
        return;

    QOpenGLShaderProgram &program = programs_.program(shaders::fullscreenVertex(), shaders::brdfLutFragment());
    program.bind();
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, brdfLut_, 0);
    gl_.glViewport(0, 0, brdfLutSize, brdfLutSize);
    gl_.glDisable(GL_DEPTH_TEST);
    gl_.glDisable(GL_BLEND);
    gl_.glBindVertexArray(emptyVertexArray_);
    gl_.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    program.release();
    // Kept for the renderers made later in the process, which upload it instead.
    computed.resize(std::size_t(brdfLutSize) * brdfLutSize * 2);
    gl_.glBindTexture(GL_TEXTURE_2D, brdfLut_);
    gl_.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Waits for the draw and copies 64 * 64 * 2 = 8192 floats, a cost that the first renderer
    // alone pays.
    gl_.glGetTexImage(GL_TEXTURE_2D, 0, GL_RG, GL_FLOAT, computed.data());
}

} // namespace scene::render
