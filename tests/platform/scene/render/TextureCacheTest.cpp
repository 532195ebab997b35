#include "RenderTesting.h"

#include "platform/scene/render/GpuStorageAllocator.h"
#include "platform/scene/render/TextureCache.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

namespace {

using scene::render::ColorSpace;
using scene::render::TextureCache;

// A texture cache, and a folder with one small image in it.
class TextureCacheTest : public CurrentContextTest {
protected:
    void SetUp() override
    {
        CurrentContextTest::SetUp();
        cache = std::make_unique<TextureCache>(*gl);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor(0, 200, 0));
        ASSERT_TRUE(image.save(imagePath));
    }
    void TearDown() override
    {
        cache.reset();
        CurrentContextTest::TearDown();
    }

    QTemporaryDir folder;
    const QString imagePath = folder.filePath(QStringLiteral("green.png"));
    std::unique_ptr<TextureCache> cache;
};

TEST_F(TextureCacheTest, ImageReadAheadIsDrawnByTheFirstFrameThatAsksForIt)
{
    // An image file, and an image decoded elsewhere (a sky), asked for through a copy of it.
    const QImage decoded(imagePath);
    ASSERT_FALSE(decoded.isNull());
    const struct {
        const char *what;
        scene::Contents ahead, asked;
    } cases[] = {
        {"file", scene::ImageFile{imagePath}, scene::ImageFile{imagePath}},
        {"image", decoded, QImage(decoded)},
    };
    for (const auto &c : cases) {
        cache = std::make_unique<TextureCache>(*gl);
        cache->readAhead(c.ahead);
        EXPECT_FALSE(cache->hasPending()) << c.what << ": nothing has asked for it yet";
        cache->finishPending();

        EXPECT_NE(cache->texture(c.asked, ColorSpace::srgb), 0u) << c.what;
        EXPECT_EQ(cache->uploadCount(), 1u) << c.what;
        // The read went to the first colour space asked for; the other reads it again.
        EXPECT_EQ(cache->texture(c.asked, ColorSpace::linear), 0u) << c.what;
        EXPECT_TRUE(cache->hasPending()) << c.what;
        cache->finishPending();
        EXPECT_NE(cache->texture(c.asked, ColorSpace::linear), 0u) << c.what;
        EXPECT_EQ(cache->uploadCount(), 2u) << c.what;
    }
}

TEST_F(TextureCacheTest, ImageReadStartedBeforeTheCacheAskedIsDrawnByItsFirstFrame)
{
    // A model's reader starts the read on the pool; the cache takes it before any frame asks.
    scene::render::ImageRead read = TextureCache::startReading(imagePath, ColorSpace::srgb);
    read.image.waitForFinished();
    cache->readAhead(std::move(read));
    const scene::Contents file = scene::ImageFile{imagePath};
    EXPECT_NE(cache->texture(file, ColorSpace::srgb), 0u);
    EXPECT_EQ(cache->uploadCount(), 1u);

    // A file the cache has already keeps what it has.
    cache->readAhead(TextureCache::startReading(imagePath, ColorSpace::srgb));
    cache->beginFrame();
    EXPECT_FALSE(cache->hasPending());
    EXPECT_NE(cache->texture(file, ColorSpace::srgb), 0u);
    EXPECT_EQ(cache->uploadCount(), 1u);
}

TEST_F(TextureCacheTest, ImageReadAheadHasItsStorageMadeOffThreadForItsColourSpace)
{
    // The first frame drawing a read image only fills storage allocated beside it; an ask in the other
    // colour space than the read's gets a texture of its own format.
    const auto allocator = scene::render::GpuStorageAllocator::forCurrentContext();
    ASSERT_TRUE(allocator);
    const struct {
        ColorSpace read, asked;
        bool allocatedAhead;
        GLint format;
    } cases[] = {
        {ColorSpace::srgb, ColorSpace::srgb, true, GL_SRGB8_ALPHA8},
        {ColorSpace::linear, ColorSpace::linear, true, GL_RGBA8},
        {ColorSpace::linear, ColorSpace::srgb, false, GL_SRGB8_ALPHA8},
    };
    const scene::Contents file = scene::ImageFile{imagePath};
    for (const auto &c : cases) {
        cache = std::make_unique<TextureCache>(*gl, allocator.get());
        cache->readAhead(TextureCache::startReading(imagePath, c.read));
        cache->finishPending();
        QCoreApplication::processEvents(); // the read's arrival, which asks for its storage

        const GLuint texture = cache->texture(file, c.asked);
        ASSERT_NE(texture, 0u);
        gl->glBindTexture(GL_TEXTURE_2D, texture);
        GLint immutable = 0, format = 0;
        gl->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        gl->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(immutable != 0, c.allocatedAhead);
        EXPECT_EQ(format, c.format);
        std::vector<std::uint8_t> texels(4 * 8 * 8);
        for (const GLint level : {0, 3}) {
            gl->glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            EXPECT_EQ(texels[0], 0) << level;
            EXPECT_EQ(texels[1], 200) << level;
            EXPECT_EQ(texels[3], 255) << level;
        }
        EXPECT_EQ(cache->uploadCount(), 1u);
        EXPECT_FALSE(cache->hasPending());
    }
}

TEST_F(TextureCacheTest, ImageAskedForInAFrameIsDrawnFromTheNextFrameOn)
{
    // What a frame drew with the image missing (the lighting it would make, say) stays consistent
    // to the end of that frame.
    const scene::Contents file = scene::ImageFile{imagePath};
    EXPECT_EQ(cache->texture(file, ColorSpace::srgb), 0u);
    QThreadPool::globalInstance()->waitForDone(); // read, not uploaded
    EXPECT_EQ(cache->texture(file, ColorSpace::srgb), 0u);
    cache->beginFrame();
    EXPECT_NE(cache->texture(file, ColorSpace::srgb), 0u);
    cache->readAhead(file); // there already: not read again
    cache->beginFrame();
    EXPECT_FALSE(cache->hasPending());
    EXPECT_EQ(cache->uploadCount(), 1u);
}

TEST_F(TextureCacheTest, ImageReadAheadIsKeptWhileNamedAndDroppedWhenNothingTakesIt)
{
    // An image of a material that stays out of view is read ahead frame after frame; one whose
    // material left the scene must not hold its pixels for good.
    const scene::Contents file = scene::ImageFile{imagePath};
    cache->readAhead(file);
    cache->finishPending();
    for (int frame = 0; frame < 1000; ++frame) {
        cache->readAhead(file);
        cache->beginFrame();
    }
    EXPECT_NE(cache->texture(file, ColorSpace::srgb), 0u);

    const scene::Contents other = scene::ImageFile{folder.filePath(QStringLiteral("other.png"))};
    ASSERT_TRUE(QFile::copy(imagePath, std::get<scene::ImageFile>(other).path));
    cache->readAhead(other);
    cache->finishPending();
    for (int frame = 0; frame < 1000; ++frame)
        cache->beginFrame();
    EXPECT_EQ(cache->texture(other, ColorSpace::srgb), 0u); // read again from the file
    EXPECT_TRUE(cache->hasPending());
}

TEST_F(TextureCacheTest, ImageReadAheadThatFailsIsReportedOnceAndDrawsNothing)
{
    QSignalSpy failures(cache.get(), &TextureCache::textureFailed);
    const QString missing = folder.filePath(QStringLiteral("missing.png"));
    const scene::Contents file = scene::ImageFile{missing};
    cache->readAhead(file);
    cache->finishPending();

    EXPECT_EQ(cache->texture(file, ColorSpace::srgb), 0u);
    cache->beginFrame();
    EXPECT_EQ(cache->texture(file, ColorSpace::srgb), 0u);
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.first().at(0).toString(), missing);
    EXPECT_EQ(cache->uploadCount(), 0u);
}

} // namespace
