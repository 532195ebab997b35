/*
 * Checks how the interface engine shows and clears notifications and toasts, steps back through
 * pages, and empties its cache folder. Calls such as notify() and toast() post their work, so a
 * test first runs the event loop with settle() and then moves the ManualScheduler forward to reach
 * the moment of clearing. EngineTest joins that clock to an engine and serves both the plain
 * preview engine and CacheEngine, whose folder and failing entry are chosen by the test. The cache
 * tests work inside a temporary folder and judge the result by the toast shown and the files left
 * behind.
 */
#include "tests/support/ManualScheduler.h"
#include "tests/support/QtWait.h"

#include "service/account/OrvInterfacePreview.h"

#include <QFileInfo>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The steps flag is what stepsBackInHistory() answers, so one type can drive both outcomes of
// navigateBack(): returning to the previous page or closing.
struct Page : NavigationViewRepresentable {
    Page(QString t, bool steps) : name(std::move(t)), steps(steps) {}
    bool stepsBackInHistory() const override { return steps; }
    std::optional<QString> title() const override { return name; }
    std::optional<QString> subtitle() const override { return std::nullopt; }
    QString name;
    bool steps;
};

struct Sheet : ModalRepresentable {};

NotificationItem item(const QString &headline, NotificationItem::NotificationType type)
{
    return NotificationItem{headline, QStringLiteral("m"), std::nullopt, std::nullopt, type, {}};
}

// Delivers what has been posted to the main thread. It does not move the manual clock, so no timed
// clearing happens here.
void settle()
{
    QCoreApplication::processEvents();
}

// The stand-in with its cache folder in a place the test chooses and one entry whose removal fails, which no
// file permission makes happen for root.
class CacheEngine : public OrvInterfacePreview {
public:
    QString cachesFolder() const override { return caches; }
    // Matches on the last path component only. The returned text is the reason for the failure,
    // which clearCaches() shows after the entry's name; other entries are really removed by the
    // base class.
    QString removeCacheEntry(const QString &path) override
    {
        if (QFileInfo(path).fileName() == refusedCacheEntry)
            return QStringLiteral("Permission denied");
        return OrvInterfacePreview::removeCacheEntry(path);
    }

    QString caches;
    QString refusedCacheEntry;
};

} // namespace

template <class Engine>
class EngineTest : public ::testing::Test {
protected:
    // The clock is declared before the engine, so it is built first and outlives the engine that
    // uses it.
    EngineTest() { engine.setScheduler(clock); }
    const ColorSet &colors = OrvInterfacePreview::colorsUsed();
    ManualScheduler clock;
    Engine engine;
};

using InterfaceEngineTest = EngineTest<OrvInterfacePreview>;

TEST_F(InterfaceEngineTest, NotificationAppearsOnNextTurnAndClearsAfter3200ms)
{
    engine.notify(item(QStringLiteral("A"), NotificationItem::NotificationType::error));
    EXPECT_FALSE(engine.notification()); // posted, not yet shown
    settle();
    ASSERT_TRUE(engine.notification());
    EXPECT_EQ(engine.edgeColor(), colors.error);
    // One millisecond short of the limit the notification must still be there; the next step
    // reaches exactly 3200 ms.
    clock.advance(3199ms);
    EXPECT_TRUE(engine.notification());
    clock.advance(1ms);
    EXPECT_FALSE(engine.notification());
    EXPECT_FALSE(engine.edgeColor());
    EXPECT_EQ(engine.notificationHistory().values.size(), 3u); // initial, A, cleared
}

TEST_F(InterfaceEngineTest, OlderClearNeverRemovesNewerNotification)
{
    engine.notify(item(QStringLiteral("A"), NotificationItem::NotificationType::error));
    settle();
    // A is shown at 0 and due to clear at 3200; B is shown at 2000 and due at 5200. The advances
    // below stop at 3200, where A's timer must leave B and its colour alone, and then at 5200.
    clock.advance(2000ms);
    engine.notify(item(QStringLiteral("B"), NotificationItem::NotificationType::success));
    settle();
    EXPECT_EQ(engine.notification()->headline, QStringLiteral("B"));
    clock.advance(1200ms); // A's clear is due
    ASSERT_TRUE(engine.notification());
    EXPECT_EQ(engine.notification()->headline, QStringLiteral("B"));
    EXPECT_EQ(engine.edgeColor(), colors.success);
    clock.advance(2000ms); // B's clear
    EXPECT_FALSE(engine.notification());
    EXPECT_FALSE(engine.edgeColor());
}

TEST_F(InterfaceEngineTest, PlainNotificationKeepsEdgeColourUntilItsClear)
{
    // The plain type sets no colour of its own, so the red stays while it is shown, yet its
    // clearing removes the colour as well.
    engine.setEdgeColor(QColor(Qt::red));
    engine.notify(item(QStringLiteral("plain"), NotificationItem::NotificationType::notification));
    settle();
    EXPECT_EQ(engine.edgeColor(), QColor(Qt::red));
    clock.advance(3200ms);
    EXPECT_FALSE(engine.edgeColor());
}

TEST_F(InterfaceEngineTest, NotifyFromAnotherThreadLandsOnMainThread)
{
    std::thread worker([&] { engine.notify(item(QStringLiteral("W"), NotificationItem::NotificationType::warning)); });
    // After the join notify() has returned, but the notification is only posted; waitFor() lets
    // the main thread take it up.
    worker.join();
    ASSERT_TRUE(waitFor([&] { return engine.notification().has_value(); }));
    EXPECT_EQ(engine.edgeColor(), colors.warning);
}

TEST_F(InterfaceEngineTest, ToastClearsRules)
{
    // Informing toast clears itself; manual-dismiss toast stays.
    engine.toast(ToastItem{QStringLiteral("info"), {}, {}, {}, {}});
    settle();
    ASSERT_TRUE(engine.currentToast());
    clock.advance(2200ms);
    EXPECT_FALSE(engine.currentToast());

    // The fourth field, a callable, turns this into a toast that waits for the user, so even 10 s
    // do not clear it.
    engine.toast(ToastItem{QStringLiteral("confirm"), {}, {}, [] {}, {}});
    settle();
    clock.advance(10s);
    ASSERT_TRUE(engine.currentToast());

    // An informing toast replaces the confirming one at once and clears 2.2 s later.
    engine.toast(ToastItem{QStringLiteral("info2"), {}, {}, {}, {}});
    settle();
    EXPECT_EQ(engine.currentToast()->item().headline, QStringLiteral("info2"));
    clock.advance(2200ms);
    EXPECT_FALSE(engine.currentToast());
}

TEST_F(InterfaceEngineTest, OlderToastClearNeverRemovesNewerToast)
{
    engine.toast(ToastItem{QStringLiteral("first"), {}, {}, {}, {}});
    settle();
    // The first toast is due to clear at 2200 ms. The text toast replaces it at 1000, and the
    // clock ends at 6000, so the old timer has passed without touching the new toast, which does
    // not time out itself.
    clock.advance(1000ms);
    engine.toast(ToastType::text(ToastItem{QStringLiteral("name?"), {}, {}, {}, {}}, [](const QString &) {}));
    settle();
    clock.advance(5000ms);
    ASSERT_TRUE(engine.currentToast());
    EXPECT_EQ(engine.currentToast()->kind(), ToastType::Kind::text);
}

TEST_F(InterfaceEngineTest, NavigateBack)
{
    // No page: another empty entry.
    engine.navigateBack();
    EXPECT_FALSE(engine.navigationView());
    EXPECT_EQ(engine.navigationHistory().values.size(), 2u);

    auto first = std::make_shared<Page>(QStringLiteral("one"), true);
    auto second = std::make_shared<Page>(QStringLiteral("two"), true);
    engine.setNavigationView(first);
    engine.setNavigationView(second);
    // Going back moves the position within the history instead of adding page one again, which is
    // why page two can still be reached by going forward.
    engine.navigateBack();
    EXPECT_EQ(engine.navigationView(), first);
    EXPECT_TRUE(engine.navigationHistory().canGoForward()); // no push

    // This page answers false to stepsBackInHistory(). Stepping back would have shown page one, so
    // an empty view proves that the page was closed instead.
    auto closing = std::make_shared<Page>(QStringLiteral("three"), false);
    engine.setNavigationView(closing);
    engine.navigateBack();
    EXPECT_FALSE(engine.navigationView());
}

TEST_F(InterfaceEngineTest, ModalPresentedBinding)
{
    // Setting true cannot open anything, as there is no modal to show; only setting false has an
    // effect, and it removes the modal.
    engine.setModalPresented(true);
    EXPECT_FALSE(engine.modal());
    engine.setModal(std::make_shared<Sheet>());
    EXPECT_TRUE(engine.isModalPresented());
    engine.setModalPresented(false);
    EXPECT_FALSE(engine.isModalPresented());
}

class ClearCachesTest : public EngineTest<CacheEngine> {
protected:
    QTemporaryDir root;
    QString cache() const { return root.filePath(QStringLiteral("cache")); }
    QString outside() const { return root.filePath(QStringLiteral("outside")); }

    // The outside folder lies next to the cache, and stands for data that clearing must not reach.
    void SetUp() override
    {
        QDir().mkpath(cache());
        QDir().mkpath(outside());
        engine.caches = cache();
    }
    static void touch(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Runs the posted toast first. Without a toast it returns an empty string, so the comparison
    // fails instead of dereferencing nothing.
    QString shownHeadline()
    {
        settle();
        return engine.currentToast() ? engine.currentToast()->item().headline : QString();
    }
};

TEST_F(ClearCachesTest, EmptiesOnlyTheCacheFolderAndFollowsNoLink)
{
    QDir().mkpath(cache() + QStringLiteral("/mount_abc/sub"));
    touch(cache() + QStringLiteral("/mount_abc/sub/model.obj"));
    touch(cache() + QStringLiteral("/.hidden"));
    touch(outside() + QStringLiteral("/keep.txt"));
    // The link sits inside the cache but points outside, so a removal that followed it would
    // delete keep.txt.
    std::filesystem::create_directory_symlink(outside().toStdString(),
                                              (cache() + QStringLiteral("/link")).toStdString());

    engine.clearCaches();
    EXPECT_EQ(shownHeadline(), QStringLiteral("Cleared Cache"));
    // Without Hidden the leftover .hidden file would go unnoticed, and without NoDotAndDotDot the
    // entries . and .. would make any folder look filled.
    EXPECT_TRUE(QDir(cache()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFile::exists(outside() + QStringLiteral("/keep.txt")));
}

TEST_F(ClearCachesTest, EmptyOrMissingFolderShowsClearedCache)
{
    engine.clearCaches();
    EXPECT_EQ(shownHeadline(), QStringLiteral("Cleared Cache"));
    // A folder that does not exist has nothing to clear and counts as success, unlike a path that
    // exists but cannot be listed.
    engine.caches = root.filePath(QStringLiteral("never-made"));
    engine.clearCaches();
    EXPECT_EQ(shownHeadline(), QStringLiteral("Cleared Cache"));
}

TEST_F(ClearCachesTest, FailureShowsCacheErrorNotClearedCache)
{
    QDir().mkpath(cache() + QStringLiteral("/locked"));
    touch(cache() + QStringLiteral("/locked/file"));
    touch(cache() + QStringLiteral("/loose"));
    // The refusal applies to the top-level entry as a whole, so the file inside it stays too. The
    // message joins the entry name and the reason: "locked" and "Permission denied" become
    // "locked: Permission denied".
    engine.refusedCacheEntry = QStringLiteral("locked");
    engine.clearCaches();
    EXPECT_EQ(shownHeadline(), QStringLiteral("Cache Error"));
    EXPECT_EQ(engine.currentToast()->item().message,
              QStringLiteral("Unable to clear cache. locked: Permission denied"));
    EXPECT_TRUE(QFile::exists(cache() + QStringLiteral("/locked/file")));
    EXPECT_FALSE(QFile::exists(cache() + QStringLiteral("/loose"))) << "the other entries still go";
}

TEST_F(ClearCachesTest, UnlistableFolderShowsCacheError)
{
    const QString file = root.filePath(QStringLiteral("not-a-folder"));
    touch(file);
    // The cache path now names a regular file. It must be reported as an error and must not be
    // deleted in place of a folder.
    engine.caches = file;
    engine.clearCaches();
    EXPECT_EQ(shownHeadline(), QStringLiteral("Cache Error"));
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(ClearCachesTest, CacheFolderThatIsALinkIsRefused)
{
    const QString link = root.filePath(QStringLiteral("linked-cache"));
    std::filesystem::create_directory_symlink(outside().toStdString(), link.toStdString());
    touch(outside() + QStringLiteral("/keep.txt"));
    // Here the cache folder itself is the link, so merely listing it would lead to the outside
    // files; clearing has to stop before that.
    engine.caches = link;
    engine.clearCaches();
    EXPECT_EQ(shownHeadline(), QStringLiteral("Cache Error"));
    EXPECT_TRUE(QFile::exists(outside() + QStringLiteral("/keep.txt")));
}
