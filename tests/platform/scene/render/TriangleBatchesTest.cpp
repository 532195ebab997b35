#include "RenderTesting.h"

#include "platform/scene/render/TriangleBatches.h"

#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>

#include <numeric>
#include <vector>

namespace {

using scene::render::TriangleBatches;

// A 32 x 16 target tiled by 8 x 4 white cells of two triangles each (triangles 0-63, at depth 0),
// then two red triangles behind them covering the whole target (64 and 65).
class TriangleBatchesTest : public CurrentContextTest {
protected:
    static constexpr int cellTriangles = 64;
    static constexpr int triangleCount = cellTriangles + 2;

    void SetUp() override
    {
        CurrentContextTest::SetUp();
        if (HasFatalFailure())
            return;
        target = std::make_unique<QOpenGLFramebufferObject>(QSize(32, 16), QOpenGLFramebufferObject::Depth);
        std::vector<float> vertices; // x, y, z, red, green, blue
        const auto square = [&](float x0, float y0, float x1, float y1, float z, const glm::vec3 &colour) {
            for (const auto &[x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}})
                vertices.insert(vertices.end(), {x, y, z, colour.r, colour.g, colour.b});
        };
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 8; ++column)
                square(-1 + column * 0.25f, -1 + row * 0.5f, -0.75f + column * 0.25f, -0.5f + row * 0.5f, 0, {1, 1, 1});
        square(-1, -1, 1, 1, 0.5f, {1, 0, 0});
        std::vector<GLuint> indices(vertices.size() / 6);
        std::iota(indices.begin(), indices.end(), 0u);

        gl->glGenVertexArrays(1, &vertexArray);
        gl->glBindVertexArray(vertexArray);
        gl->glGenBuffers(2, buffers);
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(),
                         GL_STATIC_DRAW);
        gl->glEnableVertexAttribArray(0);
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        gl->glEnableVertexAttribArray(1);
        gl->glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                                  reinterpret_cast<const void *>(3 * sizeof(float)));

        ASSERT_TRUE(program.addShaderFromSourceCode(QOpenGLShader::Vertex, R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_color;
out vec3 v_color;
void main() { v_color = a_color; gl_Position = vec4(a_position, 1.0); })"));
        ASSERT_TRUE(program.addShaderFromSourceCode(QOpenGLShader::Fragment, R"(#version 330 core
in vec3 v_color;
out vec4 color;
void main() { color = vec4(v_color, 1.0); })"));
        ASSERT_TRUE(program.link());
    }

    void TearDown() override
    {
        gl->glDeleteBuffers(2, buffers);
        gl->glDeleteVertexArrays(1, &vertexArray);
        target.reset();
        CurrentContextTest::TearDown();
    }

    // The target after drawing the triangles in runs of the given lengths, in batches of batchTriangles.
    QImage draw(std::size_t batchTriangles, const std::vector<int> &runs)
    {
        target->bind();
        gl->glViewport(0, 0, 32, 16);
        gl->glClearColor(0, 0, 0, 1);
        gl->glClearDepth(1);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl->glEnable(GL_DEPTH_TEST);
        gl->glDepthFunc(GL_LESS);
        program.bind();
        gl->glBindVertexArray(vertexArray);
        TriangleBatches batches(*gl, batchTriangles);
        std::uintptr_t offset = 0;
        for (const int run : runs) {
            batches.draw(run * 3, offset);
            offset += std::uintptr_t(run) * 3 * sizeof(GLuint);
        }
        gl->glBindVertexArray(0);
        program.release();
        gl->glDisable(GL_DEPTH_TEST);
        return target->toImage();
    }

    std::unique_ptr<QOpenGLFramebufferObject> target;
    QOpenGLShaderProgram program;
    GLuint vertexArray = 0;
    GLuint buffers[2] = {};
};

TEST_F(TriangleBatchesTest, DrawsEveryTriangleOnceWhereverBatchesEndAndKeepsDepthAcrossThem)
{
    struct Case {
        const char *name;
        std::size_t batchTriangles;
        std::vector<int> runs; // triangles per draw
    };
    const Case cases[] = {
        {"one batch", 1000, {cellTriangles, 2}},
        {"a batch per triangle", 1, {cellTriangles, 2}},
        {"batches ending inside a draw", 5, {triangleCount}},
        {"batches spanning draws", 6, {7, 13, 1, 43, 2}},
        {"batches as long as the draws", 16, {16, 16, 16, 16, 2}},
    };
    for (const Case &c : cases) {
        const QImage image = draw(c.batchTriangles, c.runs);
        int white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                white += image.pixel(x, y) == qRgb(255, 255, 255);
        // A triangle skipped leaves black; depth lost at a flush lets the red ones in front.
        EXPECT_EQ(white, image.width() * image.height()) << c.name;
    }
}

} // namespace
