/*
 * Checks how work handed over by a worker thread reaches the main thread. Posted work waits for
 * the event loop, so none of it can run while the test body is executing or blocked in join. The
 * result vectors are touched by the main thread alone and need no lock.
 */
#include "platform/runtime/MainThread.h"

#include "tests/support/QtWait.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

TEST(MainThread, PostedWorkRunsOnTheMainThreadOnALaterTurnInOrder)
{
    std::vector<int> order;
    std::vector<bool> onMain;
    bool workerIsCurrent = true;
    std::thread worker([&] {
        workerIsCurrent = mainthread::isCurrent();
        for (int i = 0; i < 50; ++i)
            mainthread::post([&, i] {
                order.push_back(i);
                onMain.push_back(onMainThread());
            });
        // Run from another thread posts too.
        mainthread::run([&] {
            // Queued behind the 50 posts. The call to run cannot wait for this work, since the
            // main thread is blocked in join.
            order.push_back(50);
            onMain.push_back(onMainThread());
        });
    });
    worker.join();
    EXPECT_FALSE(workerIsCurrent);
    EXPECT_TRUE(mainthread::isCurrent());
    EXPECT_TRUE(order.empty());
    // Posted on the main thread: still a later turn, behind what came before.
    mainthread::post([&] { order.push_back(51); });
    EXPECT_EQ(order.size(), 0U);
    // 50 posts, one run and the post above make 52, numbered in the order they were queued.
    ASSERT_TRUE(waitFor([&] { return order.size() == 52; }));
    for (int i = 0; i < 52; ++i)
        EXPECT_EQ(order[std::size_t(i)], i);
    EXPECT_EQ(std::count(onMain.begin(), onMain.end(), false), 0);
}

TEST(MainThread, RunOnTheMainThreadRunsAtOnceAndWorkDiesWithItsContext)
{
    bool ran = false;
    mainthread::run([&] { ran = true; });
    EXPECT_TRUE(ran);

    bool dropped = false;
    bool kept = false;
    auto gone = std::make_unique<QObject>();
    QObject stays;
    std::thread worker([&] {
        mainthread::post(*gone, [&] { dropped = true; });
        mainthread::post(stays, [&] { kept = true; });
    });
    worker.join();
    gone.reset();
    // The work for the deleted context was queued first, so it would have had its turn by the time
    // kept is set.
    ASSERT_TRUE(waitFor([&] { return kept; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(dropped);
}
