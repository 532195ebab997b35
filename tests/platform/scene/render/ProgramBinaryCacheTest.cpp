#include "platform/scene/render/ProgramBinaryCache.h"

#include "RenderTesting.h"
#include "tests/support/QtWarnings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>
#include <map>

using scene::render::ProgramBinaryCache;

namespace {

class ProgramBinaryCacheTest : public OffscreenRenderTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ProgramBinaryCache::setFolder(folder.path());
        OffscreenRenderTest::SetUp();
        lookAt({0, 1, 4}, {0, 0, 0});
        add(scene::Primitives::box(1, 1, 1), {0, 0, 0}, material({0.8f, 0.3f, 0.2f, 1}));
        auto sun = addLight(scene::Light::Type::directional, {-0.8f, 0.5f, 0});
        sun->light()->castsShadow = true;
    }
    void TearDown() override { ProgramBinaryCache::setFolder({}); }

    // A renderer of its own, which compiles or loads every program afresh.
    void freshRenderer()
    {
        renderer = std::make_unique<scene::render::OffscreenRenderer>();
        renderer->scene = scene;
        renderer->pointOfView = camera;
    }
    QImage freshFrame()
    {
        freshRenderer();
        return snapshot();
    }

    std::map<QString, std::filesystem::file_time_type> entries() const
    {
        std::map<QString, std::filesystem::file_time_type> found;
        for (const QFileInfo &entry : QDir(folder.path()).entryInfoList({QStringLiteral("*.bin")}, QDir::Files))
            found[entry.fileName()] = std::filesystem::last_write_time(entry.filePath().toStdString());
        return found;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(ProgramBinaryCacheTest, LaterRenderersLoadTheStoredPrograms)
{
    const QImage compiled = freshFrame();
    const auto stored = entries();
    ASSERT_GE(stored.size(), 3u); // surface, shadow depth, tone mapping at least
    EXPECT_EQ(freshFrame(), compiled);
    EXPECT_EQ(entries(), stored); // loaded, not compiled and written again
}

TEST_F(ProgramBinaryCacheTest, DamagedOrForeignEntriesAreIgnoredAndReplaced)
{
    const QImage compiled = freshFrame();
    const struct {
        const char *damage;
        QByteArray contents;
    } damages[] = {
        {"empty", {}},
        {"cut short", QByteArray::fromHex("504c58420000")},
        {"binary the driver refuses", QByteArray::fromHex("504c5842000000010000000100000010") + QByteArray(16, 'x')},
        {"size beyond the file", QByteArray::fromHex("504c584200000001000000010000ffff") + QByteArray(16, 'x')},
    };
    for (const auto &damage : damages) {
        SCOPED_TRACE(damage.damage);
        for (const auto &[name, time] : entries()) {
            QFile file(QDir(folder.path()).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damage.contents);
        }
        const QtWarnings warnings;
        EXPECT_EQ(freshFrame(), compiled);
        EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.joined().toStdString();
        // The programs the frame used were written again whole (the BRDF table's is used once per process).
        std::size_t rewritten = 0;
        for (const auto &[name, time] : entries())
            rewritten += QFileInfo(QDir(folder.path()).filePath(name)).size() > 64;
        EXPECT_GE(rewritten, 3u);
        EXPECT_EQ(freshFrame(), compiled); // and load
    }
}

TEST_F(ProgramBinaryCacheTest, EachProgramIsMadeOnceAndCountedInTheFrameThatMadeIt)
{
    using scene::render::AntialiasingMode;
    const auto made = [this](QSize frameSize, AntialiasingMode mode) {
        renderer->snapshot(0, frameSize, mode);
        const scene::render::FrameStatistics &statistics = renderer->renderer().statistics();
        return std::pair(statistics.programLinks, statistics.programLinkMilliseconds);
    };
    const auto [compiled, compiling] = made(size, AntialiasingMode::multisampling4X);
    EXPECT_GE(compiled, 3); // surface, shadow depth, tone mapping at least
    EXPECT_GT(compiling, 0);
    // Frames that need no other program make none: the same frame, a frame of another size.
    const struct {
        const char *frame;
        QSize size;
    } again[] = {{"the same frame", size}, {"another size", size * 2}};
    for (const auto &frame : again) {
        SCOPED_TRACE(frame.frame);
        EXPECT_EQ(made(frame.size, AntialiasingMode::multisampling4X), std::pair(0, 0.0));
    }
    // A renderer of its own makes as many again, loaded from the cache.
    freshRenderer();
    EXPECT_EQ(made(size, AntialiasingMode::multisampling4X).first, compiled);
}
