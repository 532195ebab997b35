/*
 * Runs FrameTargets against a real GL context and checks both the textures it hands out and the
 * pixels that reach them. The tests share one path: optionally prepare storage through the
 * allocator, bind the scene framebuffer, clear it to known values, resolve or blit into
 * single-sampled textures, then read these back with GL queries. Clears stand in for drawing, so a
 * wrong value points at the targets and not at a shader. Order matters: clears go to whichever
 * framebuffer the last bind call left current, so a bind must come before them.
 */
#include "RenderTesting.h"

#include "platform/scene/render/FrameTargets.h"
#include "platform/scene/render/GpuStorageAllocator.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

using FrameTargetsTest = CurrentContextTest;

TEST_F(FrameTargetsTest, DepthIsResolvedIntoATextureMadeOnlyWhenAPassReadsIt)
{
    scene::render::FrameTargets targets(*gl);
    targets.bindScene({64, 32}, 4);
    // 0.25 differs from GL's default clear depth of 1, so the values read back below must come
    // from this clear.
    gl->glClearDepth(0.25);
    gl->glClear(GL_DEPTH_BUFFER_BIT);
    // Passing false declines the depth copy, so its name stays 0, which GL reserves for no
    // texture.
    targets.resolve(false);
    EXPECT_EQ(targets.resolvedDepth(), 0u);

    targets.resolve(true);
    ASSERT_NE(targets.resolvedDepth(), 0u);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
    // glGetTexImage writes the whole level, one float per texel here, so the vector needs all 64 *
    // 32 = 2048 entries. Its first and last entries are opposite corners, which a resolve covering
    // just part of the area would miss.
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
        // A texture can be bound only to the target it was created with; a mismatch raises a GL
        // error, which the glGetError check at the end of the pass would report.
        const GLenum target = asked > 1 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
        for (const GLuint texture : {targets.sceneColor(), targets.sceneDepth()}) {
            gl->glBindTexture(target, texture);
            GLint samples = -1, width = 0;
            gl->glGetTexLevelParameteriv(target, 0, GL_TEXTURE_SAMPLES, &samples);
            gl->glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
            EXPECT_EQ(width, 64);
            // GL reports 0 samples for a plain texture while sceneSamples() counts it as 1, hence
            // the max. If 4 were asked and the driver gave 8, both sides would be 8 and the next
            // check would still hold.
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
        {"single-sampled", {64, 32}, 1, {64, 32}, 1, true},
    };
    for (const auto &frame : frames) {
        SCOPED_TRACE(frame.frame);
        // The allocator goes in as a raw pointer; the smart pointer declared before the loop keeps
        // it alive longer than each pass's targets.
        scene::render::FrameTargets targets(*gl, allocator.get());
        targets.prepare({.size = frame.preparedSize, .samples = frame.preparedSamples});
        // There is no wait for prepared() first, so the bind has to pick up fitting storage even
        // if the allocator's threads are still at work.
        targets.bindScene(frame.size, frame.samples);
        ASSERT_EQ(gl->glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        const GLenum target = frame.samples > 1 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
        gl->glBindTexture(target, targets.sceneColor());
        GLint immutable = -1, width = 0, samples = 0;
        gl->glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        gl->glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
        gl->glGetTexLevelParameteriv(target, 0, GL_TEXTURE_SAMPLES, &samples);
        // The flag tells the two origins apart. For "another size", 64x32 was prepared but 48x24
        // is bound, so the flag must be 0 and the width 48.
        EXPECT_EQ(immutable != 0, frame.prepared);
        EXPECT_EQ(width, frame.size.width());
        EXPECT_EQ(std::max(1, samples), targets.sceneSamples());
        EXPECT_GE(targets.sceneSamples(), frame.samples);
        gl->glBindTexture(target, targets.sceneDepth());
        GLint depthImmutable = -1, depthSamples = 0;
        gl->glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &depthImmutable);
        gl->glGetTexLevelParameteriv(target, 0, GL_TEXTURE_SAMPLES, &depthSamples);
        EXPECT_EQ(depthImmutable != 0, frame.prepared);
        // A framebuffer whose attachments differ in sample count is incomplete, so depth must
        // match colour even when the driver rounds the count up.
        EXPECT_EQ(std::max(1, depthSamples), targets.sceneSamples()) << "colour and depth sample alike";

        // These values are exact in binary floating point, and averaging equal samples leaves them
        // unchanged, so the comparisons below need no tolerance.
        gl->glClearColor(0.5f, 0.25f, 1, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        GLint scene = 0;
        // The scene framebuffer's name has to be saved now, because bindResolvedColor() replaces
        // the draw binding.
        gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &scene);
        targets.bindResolvedColor();
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(scene));
        // A blit from a multisampled to a single-sampled framebuffer resolves the samples; GL then
        // requires source and destination rectangles of equal size.
        gl->glBlitFramebuffer(0, 0, frame.size.width(), frame.size.height(), 0, 0, frame.size.width(),
                              frame.size.height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        float texel[4] = {};
        gl->glBindTexture(GL_TEXTURE_2D, targets.resolvedColor());
        std::vector<float> texels(std::size_t(frame.size.width() * frame.size.height()) * 4);
        gl->glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
        // The last four floats are the texel in the corner farthest from the origin, so the blit
        // must have covered the full size. At 48x24 they are entries 4604 to 4607 of 4608.
        std::copy_n(texels.end() - 4, 4, texel);
        EXPECT_FLOAT_EQ(texel[0], 0.5f);
        EXPECT_FLOAT_EQ(texel[1], 0.25f);
        EXPECT_FLOAT_EQ(texel[2], 1);
        EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
    }
}

// Leaves the texture bound to the target. The flag starts at 0, so a query that fails counts as
// not immutable.
bool isImmutable(scene::render::Gl &gl, GLenum target, GLuint texture)
{
    gl.glBindTexture(target, texture);
    GLint immutable = 0;
    gl.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    return immutable != 0;
}

// Every buffer of a frame (the scene's, its reflectance, the single-sampled copies) is made on the
// allocator's threads, whether prepared at once or added to what an earlier call for the size prepared;
// the binds wait for nothing once prepared() says so, and the buffers work as those made on the spot:
// the reflectance resolves. What the targets have at that size is not made again.
TEST_F(FrameTargetsTest, EveryBufferOfAFramePreparedOffThreadIsBoundAndWorks)
{
    const auto allocator = scene::render::GpuStorageAllocator::forCurrentContext();
    ASSERT_TRUE(allocator);
    constexpr QSize size{64, 32};
    const scene::render::FrameTargetSet all{
        .size = size, .samples = 4, .reflectance = true, .resolvedColor = true, .resolvedDepth = true};
    for (const bool added : {false, true}) {
        SCOPED_TRACE(added ? "added to the scene's" : "at once");
        scene::render::FrameTargets targets(*gl, allocator.get());
        if (added)
            targets.prepare({.size = size, .samples = 4});
        targets.prepare(all);
        QElapsedTimer waited;
        waited.start();
        // Polling stops after ten seconds, so a preparation that never finishes fails the
        // assertion below instead of hanging the run.
        while (!targets.prepared() && waited.elapsed() < 10000)
            QThread::msleep(1);
        ASSERT_TRUE(targets.prepared());

        targets.bindScene(size, 4, true);
        ASSERT_EQ(gl->glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        const GLfloat reflectance[] = {0.75f, 0.5f, 0.25f, 1};
        // Index 1 is the second draw buffer, where the reflectance is attached beside the scene
        // colour. Its four channels all differ, so swapped channels would show.
        gl->glClearBufferfv(GL_COLOR, 1, reflectance);
        targets.bindResolvedColor();
        ASSERT_EQ(gl->glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        targets.resolve(true);
        EXPECT_TRUE(isImmutable(*gl, GL_TEXTURE_2D_MULTISAMPLE, targets.sceneColor()));
        EXPECT_TRUE(isImmutable(*gl, GL_TEXTURE_2D_MULTISAMPLE, targets.sceneDepth()));
        for (const GLuint texture : {targets.resolvedColor(), targets.resolvedDepth(), targets.resolvedReflectance()})
            EXPECT_TRUE(isImmutable(*gl, GL_TEXTURE_2D, texture));
        std::vector<float> texels(std::size_t(size.width() * size.height()) * 4);
        gl->glBindTexture(GL_TEXTURE_2D, targets.resolvedReflectance());
        gl->glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
        // With 64 * 32 * 4 = 8192 floats, this compares entries 8188 to 8191, the last texel.
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_FLOAT_EQ(texels[texels.size() - 4 + std::size_t(channel)], reflectance[channel]);
        EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));

        // The count is taken once a whole frame has been bound and resolved. Repeating the same
        // request must leave nothing pending, so prepared() is true without polling, and binding
        // again must not raise the count.
        const std::uint64_t made = targets.madeCount();
        targets.prepare(all);
        EXPECT_TRUE(targets.prepared()) << "nothing started for what the targets have";
        targets.bindScene(size, 4, true);
        EXPECT_EQ(targets.madeCount(), made);
    }
}

} // namespace
