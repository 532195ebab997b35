#include "platform/scene/render/LightingMapCache.h"

#include "RenderTesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>
#include <map>

using scene::render::LightingMapCache;

namespace {

// A sky brighter and warmer towards the top, so that every direction of the maps differs.
QImage gradientSky(float warmth)
{
    QImage image(64, 32, QImage::Format_RGBX32FPx4);
    for (int y = 0; y < image.height(); ++y) {
        const float up = 1 - float(y) / float(image.height() - 1);
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor::fromRgbF(0.2f + warmth * up, 0.2f + 0.5f * up, 0.1f + 0.1f * x / 64));
    }
    return image;
}

class LightingMapCacheTest : public OffscreenRenderTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        LightingMapCache::setFolder(folder.path());
        OffscreenRenderTest::SetUp();
        lookAt({0, 0.5f, 4}, {0, 0, 0});
        scene->lightingEnvironment.contents = gradientSky(0.8f);
        // A rough metal reads the blurred maps, the sphere around it the irradiance.
        add(scene::Primitives::sphere(0.8f, 32), {-0.9f, 0, 0}, material({0.9f, 0.9f, 0.9f, 1}, 0.5f, 1));
        add(scene::Primitives::sphere(0.8f, 32), {0.9f, 0, 0}, material({0.8f, 0.8f, 0.8f, 1}));
    }
    void TearDown() override { LightingMapCache::setFolder({}); }

    // A renderer of its own, which makes or loads the maps afresh.
    QImage freshFrame()
    {
        renderer = std::make_unique<scene::render::OffscreenRenderer>();
        renderer->scene = scene;
        renderer->pointOfView = camera;
        return snapshot();
    }

    std::map<QString, std::filesystem::file_time_type> entries() const
    {
        std::map<QString, std::filesystem::file_time_type> found;
        for (const QFileInfo &entry : QDir(folder.path()).entryInfoList({QStringLiteral("*.maps")}, QDir::Files))
            found[entry.fileName()] = std::filesystem::last_write_time(entry.filePath().toStdString());
        return found;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(LightingMapCacheTest, LaterRenderersLightWithTheStoredMaps)
{
    const QImage made = freshFrame();
    const auto stored = entries();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(freshFrame(), made);
    EXPECT_EQ(entries(), stored); // loaded, not made and written again

    // Without the cache the maps are made as before: the same picture.
    LightingMapCache::setFolder({});
    EXPECT_EQ(freshFrame(), made);
}

TEST_F(LightingMapCacheTest, EntriesFollowTheImageContentNotItsSource)
{
    const QImage made = freshFrame();
    // The same texels in another image (another cache key in the renderer): the same entry.
    scene->lightingEnvironment.contents = gradientSky(0.8f);
    EXPECT_EQ(freshFrame(), made);
    EXPECT_EQ(entries().size(), 1u);
    // Other texels: maps of their own, another picture.
    scene->lightingEnvironment.contents = gradientSky(0.1f);
    const QImage other = freshFrame();
    EXPECT_NE(other, made);
    EXPECT_EQ(entries().size(), 2u);
    EXPECT_EQ(freshFrame(), other);
}

TEST_F(LightingMapCacheTest, DamagedEntriesAreIgnoredAndReplaced)
{
    const QImage made = freshFrame();
    const QString entry = QDir(folder.path()).filePath(entries().begin()->first);
    const qint64 whole = QFileInfo(entry).size();
    for (const qint64 damaged : {qint64(0), whole / 2, whole + 6}) {
        SCOPED_TRACE(damaged);
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(damaged));
        file.close();
        EXPECT_EQ(freshFrame(), made);
        EXPECT_EQ(QFileInfo(entry).size(), whole); // made and written again
        EXPECT_EQ(freshFrame(), made);             // and loaded
    }
}
