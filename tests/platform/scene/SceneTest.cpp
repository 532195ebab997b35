/*
 * Covers a scene's own state and two static services around it: the writers registered by file
 * extension and the installed scene clock. Writing is checked by its result, its error text and
 * what a registered writer receives; no real scene format is involved.
 */
#include "SceneTesting.h"

#include "platform/scene/Action.h"
#include "platform/scene/Scene.h"

using namespace scene;

TEST(SceneWrite, RefusesFormatsWithoutAWriter)
{
    Scene scene;
    QString error;
    EXPECT_FALSE(scene.write(QStringLiteral("/tmp/out.fbx"), &error));
    EXPECT_EQ(error, QStringLiteral("Scenes cannot be written as \"fbx\" files."));
    EXPECT_FALSE(scene.write(QStringLiteral("/tmp/noextension"), &error));
    EXPECT_EQ(error, QStringLiteral("The file name has no extension to choose a scene format by."));
}

TEST(SceneWrite, UsesTheWriterRegisteredForTheExtension)
{
    const Scene *written = nullptr;
    QString writtenPath;
    Scene::registerWriter(QStringLiteral("testobj"), [&](const Scene &s, const QString &path, QString *error) {
        written = &s;
        writtenPath = path;
        // The path decides the outcome: /tmp/full.testobj fails with a message, /tmp/model.TESTOBJ
        // succeeds.
        if (path.contains(QStringLiteral("full")) && error)
            *error = QStringLiteral("disk full");
        return !path.contains(QStringLiteral("full"));
    });
    Scene scene;
    // The extension finds its writer whatever its case, while the path reaches the writer
    // unchanged.
    EXPECT_TRUE(scene.write(QStringLiteral("/tmp/model.TESTOBJ")));
    EXPECT_EQ(written, &scene);
    EXPECT_EQ(writtenPath, QStringLiteral("/tmp/model.TESTOBJ"));
    QString error;
    EXPECT_FALSE(scene.write(QStringLiteral("/tmp/full.testobj"), &error));
    EXPECT_EQ(error, QStringLiteral("disk full"));
}

TEST(Scene, HoldsItsSurroundings)
{
    Scene scene;
    ASSERT_TRUE(scene.rootNode());
    EXPECT_TRUE(scene.background.isEmpty());
    scene.lightingEnvironment.contents = ImageFile{QStringLiteral("/sky.hdr")};
    scene.lightingEnvironment.intensity = 4;
    EXPECT_EQ(scene.lightingEnvironment.imageFile()->path, QStringLiteral("/sky.hdr"));
    // The contents hold an image file here, so asking for them as a colour gives nothing.
    EXPECT_FALSE(scene.lightingEnvironment.color());
    EXPECT_FALSE(scene.wantsScreenSpaceReflection);
}

TEST(SceneClock, InstalledClockCanBePutBack)
{
    const auto previous = SceneClock::installed();
    auto manual = std::make_shared<ManualSceneClock>(7);
    SceneClock::install(manual);
    EXPECT_EQ(SceneClock::installed(), manual);
    // The static time is read through the installed clock, which was made to stand at 7.
    EXPECT_EQ(SceneClock::time(), 7);
    SceneClock::install(previous);
    EXPECT_EQ(SceneClock::installed(), previous);
    // Installing null still leaves a clock in place; SceneClockTest relies on this when it tears
    // down.
    SceneClock::install(nullptr);
    EXPECT_NE(SceneClock::installed(), nullptr);
}
