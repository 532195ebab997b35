#include "RenderTesting.h"

#include "platform/scene/render/FrameTargets.h"

namespace {

using FrameTargetsTest = CurrentContextTest;

TEST_F(FrameTargetsTest, DepthIsResolvedIntoATextureMadeOnlyWhenAPassReadsIt)
{
    scene::render::FrameTargets targets(*gl);
    targets.bindScene({64, 32}, 4);
    gl->glClearDepth(0.25);
    gl->glClear(GL_DEPTH_BUFFER_BIT);
    targets.resolve(false);
    EXPECT_NE(targets.resolvedColor(), 0u);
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

} // namespace
