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

} // namespace
