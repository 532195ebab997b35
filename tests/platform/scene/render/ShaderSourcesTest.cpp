/*
 * Checks shader text at two levels: the loader that splices included files together, and the
 * finished sources that the program hands to OpenGL. The first test writes small shader files to a
 * temporary directory and compares the loaded result byte for byte. The second gathers the
 * built-in sources into one list, puts them through the same checks, then confirms that repeated
 * requests return the same pointer.
 */
#include "platform/scene/render/ShaderSources.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <vector>

namespace shaders = scene::render::shaders;

namespace {

// Has to return void because ASSERT_TRUE leaves the function with a bare return. The file is
// flushed and closed when the QFile goes out of scope, so its text is on disk before a test calls
// load.
void write(const QTemporaryDir &dir, const char *name, const QByteArray &text)
{
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(ShaderSources, IncludesAreReplacedByTheFilesTheyName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    write(dir, "main.frag", "#version 330 core\n#include \"a.glsl\"\nvoid main() {}\n#include \"b.glsl\"\n");
    write(dir, "a.glsl", "float a;\n#include \"b.glsl\"\n");
    write(dir, "b.glsl", "float b;\n// #include \"missing.glsl\" stays: only whole lines include\n");
    // b.glsl is expected twice, once through a.glsl and once directly, so includes nest and are
    // not deduplicated. Each include line gives way to the file's text without leaving a blank
    // line.
    EXPECT_EQ(shaders::load(dir.filePath(QStringLiteral("main.frag"))),
              "#version 330 core\nfloat a;\nfloat b;\n// #include \"missing.glsl\" stays: only whole lines include\n"
              "void main() {}\nfloat b;\n// #include \"missing.glsl\" stays: only whole lines include\n");

    write(dir, "broken.frag", "#version 330 core\n#include \"missing.glsl\"\n");
    EXPECT_THROW(shaders::load(dir.filePath(QStringLiteral("broken.frag"))), std::runtime_error);
    // Here the requested file itself is absent, from Qt's resource system, rather than one it
    // includes.
    EXPECT_THROW(shaders::load(QStringLiteral(":/shaders/render/missing.frag")), std::runtime_error);
}

TEST(ShaderSources, EveryProgramIsBuiltInWholeAndKeptOnce)
{
    const char *const sources[] = {shaders::surfaceVertex(),
                                   shaders::surfaceFragment(),
                                   shaders::depthVertex(),
                                   shaders::depthFragment(),
                                   shaders::fullscreenVertex(),
                                   shaders::backgroundFragment(),
                                   shaders::ambientOcclusionFragment(),
                                   shaders::occlusionBlurFragment(),
                                   shaders::reflectionMarchFragment(),
                                   shaders::bloomBlurFragment(),
                                   shaders::scaledFrameVertex(),
                                   shaders::scaledFrameFragment(),
                                   shaders::cubeFaceVertex(),
                                   shaders::prefilterFragment(),
                                   shaders::brdfLutFragment()};
    const shaders::SceneImageSource *const sceneImages[] = {
        &shaders::resolveFragment(), &shaders::viewDepthFragment(), &shaders::luminanceFragment(),
        &shaders::bloomBrightFragment(), &shaders::toneMapFragment()};
    // Copying into QByteArray makes later comparisons work on characters, not addresses. With
    // three variants for each of the five scene image sources, the list grows from 15 to 30 texts.
    std::vector<QByteArray> texts(std::begin(sources), std::end(sources));
    for (const shaders::SceneImageSource *s : sceneImages) {
        texts.insert(texts.end(), {s->singleSampled, s->multisampled, s->fourSamples});
        EXPECT_NE(QByteArray(s->singleSampled), QByteArray(s->multisampled));
        EXPECT_NE(QByteArray(s->multisampled), QByteArray(s->fourSamples));
        EXPECT_TRUE(QByteArray(s->multisampled).contains("uniform int u_sceneSamples;"));
    }
    for (const QByteArray &text : texts) {
        // The first 80 bytes are printed on failure to help identify the shader.
        EXPECT_TRUE(text.startsWith("#version 330 core\n")) << text.left(80).constData();
        EXPECT_FALSE(text.contains("#include")) << text.left(80).constData();
        EXPECT_FALSE(text.contains("//@scene-image")) << text.left(80).constData();
    }
    // The program cache keys programs by these pointers: asking again hands out the same text.
    EXPECT_EQ(shaders::surfaceFragment(), shaders::surfaceFragment());
    EXPECT_EQ(shaders::toneMapFragment().fourSamples, shaders::toneMapFragment().fourSamples);
    EXPECT_TRUE(QByteArray(shaders::prefilterFragment()).contains("vec3 sampleGgx("));
}
