#include "RenderTesting.h"

#include "platform/scene/render/FrameTargets.h"
#include "platform/scene/render/GpuStorageAllocator.h"

namespace {

using FrameTargetsTest = CurrentContextTest;

TEST_F(FrameTargetsTest, DepthIsResolvedIntoATextureMadeOnlyWhenAPassReadsIt)
{
    scene::render::FrameTargets targets(*gl);
    targets.bindScene({64, 32}, 4);
    gl->glClearDepth(0.25);
    gl->glClear(GL_DEPTH_BUFFER_BIT);
    targets.resolve(false);
    EXPECT_EQ(targets.resolvedDepth(), 0u);

    targets.resolve(true);
    ASSERT_NE(targets.resolvedDepth(), 0u);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
    std::vector<float> depth(64 * 32);
    gl->glBindTexture(GL_TEXTURE_2D, targets.resolvedDepth());
    gl->glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    EXPECT_NEAR(depth.front(), 0.25f, 1e-3f);
    EXPECT_NEAR(depth.back(), 0.25f, 1e-3f);
}

// The scene's own textures are what later passes read without a resolve: multisample textures whose
// sample count (which may exceed the one asked for) the passes average over, or plain textures.
TEST_F(FrameTargetsTest, SceneTexturesHaveTheSamplesTheyReport)
{
    for (const int asked : {1, 2, 4}) {
        SCOPED_TRACE(asked);
        scene::render::FrameTargets targets(*gl);
        targets.bindScene({64, 32}, asked);
        EXPECT_EQ(gl->glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        const GLenum target = asked > 1 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
        for (const GLuint texture : {targets.sceneColor(), targets.sceneDepth()}) {
            gl->glBindTexture(target, texture);
            GLint samples = -1, width = 0;
            gl->glGetTexLevelParameteriv(target, 0, GL_TEXTURE_SAMPLES, &samples);
            gl->glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
            EXPECT_EQ(width, 64);
            EXPECT_EQ(std::max(1, samples), targets.sceneSamples());
            EXPECT_GE(targets.sceneSamples(), asked);
        }
        EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
    }
}

// The scene colour and depth prepared on the allocator's threads (immutable storage) are the ones bound
// when the frame asks for the size and sample count they were prepared for; otherwise they are made on
// the spot. Either way they are complete in this context: what is drawn into them resolves.
TEST_F(FrameTargetsTest, SceneColourAndDepthPreparedOffThreadAreBoundWhenTheyFit)
{
    const auto allocator = scene::render::GpuStorageAllocator::forCurrentContext();
    ASSERT_TRUE(allocator);
    const struct {
        const char *frame;
        QSize preparedSize;
        int preparedSamples;
        QSize size;
        int samples;
        bool prepared;
    } frames[] = {
        {"as prepared", {64, 32}, 4, {64, 32}, 4, true},
        {"another size", {64, 32}, 4, {48, 24}, 4, false},
        {"other samples", {64, 32}, 2, {64, 32}, 4, false},
        {"single-sampled", {64, 32}, 1, {64, 32}, 1, false},
    };
    for (const auto &frame : frames) {
        SCOPED_TRACE(frame.frame);
        scene::render::FrameTargets targets(*gl, allocator.get());
        targets.prepareScene(frame.preparedSize, frame.preparedSamples);
        targets.bindScene(frame.size, frame.samples);
        ASSERT_EQ(gl->glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        const GLenum target = frame.samples > 1 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
        gl->glBindTexture(target, targets.sceneColor());
        GLint immutable = -1, width = 0, samples = 0;
        gl->glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        gl->glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
        gl->glGetTexLevelParameteriv(target, 0, GL_TEXTURE_SAMPLES, &samples);
        EXPECT_EQ(immutable != 0, frame.prepared);
        EXPECT_EQ(width, frame.size.width());
        EXPECT_EQ(std::max(1, samples), targets.sceneSamples());
        EXPECT_GE(targets.sceneSamples(), frame.samples);
        gl->glBindTexture(target, targets.sceneDepth());
        GLint depthImmutable = -1, depthSamples = 0;
        gl->glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &depthImmutable);
        gl->glGetTexLevelParameteriv(target, 0, GL_TEXTURE_SAMPLES, &depthSamples);
        EXPECT_EQ(depthImmutable != 0, frame.prepared);
        EXPECT_EQ(std::max(1, depthSamples), targets.sceneSamples()) << "colour and depth sample alike";

        gl->glClearColor(0.5f, 0.25f, 1, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        GLint scene = 0;
        gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &scene);
        targets.bindResolvedColor();
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(scene));
        gl->glBlitFramebuffer(0, 0, frame.size.width(), frame.size.height(), 0, 0, frame.size.width(),
                              frame.size.height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        float texel[4] = {};
        gl->glBindTexture(GL_TEXTURE_2D, targets.resolvedColor());
        std::vector<float> texels(std::size_t(frame.size.width() * frame.size.height()) * 4);
        gl->glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
        std::copy_n(texels.end() - 4, 4, texel);
        EXPECT_FLOAT_EQ(texel[0], 0.5f);
        EXPECT_FLOAT_EQ(texel[1], 0.25f);
        EXPECT_FLOAT_EQ(texel[2], 1);
        EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
    }
}

} // namespace
