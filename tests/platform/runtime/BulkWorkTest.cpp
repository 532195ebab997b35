#include "platform/runtime/BulkWork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

int niceOfThisThread()
{
    return getpriority(PRIO_PROCESS, 0);
}

using Runner = std::function<void(std::function<void()>)>;

// What work, run by run, saw.
int seenBy(const Runner &run, const std::function<int()> &work)
{
    std::promise<int> seen;
    run([&] { seen.set_value(work()); });
    return seen.get_future().get();
}

void onNewThread(std::function<void()> work)
{
    std::thread(std::move(work)).join();
}

} // namespace

// Bulk threads run ten nice levels below the main thread, however often they are lowered, whether they are the
// bulk pool's or threads of their own, and threads they start stay as low.
TEST(BulkWork, BulkThreadsRunTenLevelsNicerThanTheMainThreadOnce)
{
    const int interactive = getpriority(PRIO_PROCESS, id_t(getpid()));
    const int bulk = std::min(interactive + 10, 19);
    struct Case {
        const char *name;
        Runner run;
        std::function<int()> work; // the nice value it ends with
    };
    const std::vector<Case> cases = {
        {"pool task", bulkwork::start, niceOfThisThread},
        {"pool task lowered again", bulkwork::start,
         [] {
             bulkwork::lowerThisThread();
             return niceOfThisThread();
         }},
        {"own thread lowered twice", onNewThread,
         [] {
             bulkwork::lowerThisThread();
             bulkwork::lowerThisThread();
             return niceOfThisThread();
         }},
        {"thread started by a pool task and lowered", bulkwork::start,
         [] {
             int inner = 0;
             onNewThread([&] {
                 bulkwork::lowerThisThread();
                 inner = niceOfThisThread();
             });
             return inner;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seenBy(c.run, c.work), bulk);
    }
    // Many pool tasks in a row on the same few threads stay at the same level.
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(seenBy(bulkwork::start, niceOfThisThread), bulk) << i;
    EXPECT_EQ(niceOfThisThread(), interactive) << "the calling thread keeps its weight";
}

// Progress stored on a bulk thread reaches the main thread in order, the last fraction at the latest when the
// work is finished.
TEST(BulkWork, ProgressReachesTheMainThreadUpToTheLastFraction)
{
    std::vector<double> seen;
    bulkwork::Progress progress([&](double fraction) { seen.push_back(fraction); });
    const auto report = progress.reporter();
    std::promise<void> stored;
    bulkwork::start([&] {
        for (double fraction : {0.25, 0.5, 1.0})
            report(fraction);
        stored.set_value();
    });
    stored.get_future().wait();
    progress.finish();
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 1.0);
}
