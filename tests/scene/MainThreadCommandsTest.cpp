#include "scene/MainThreadCommands.h"

#include "tests/support/QtWait.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

#include <thread>
#include <vector>

namespace {

TEST(MainThreadCommands, RunsAtOnceOnAnIdleMainThreadAndPostsOtherwise)
{
    MainThreadCommands commands;
    std::vector<int> order;
    commands.run([&] { order.push_back(1); });
    EXPECT_EQ(order, std::vector{1});

    commands.post([&] { order.push_back(2); });
    // Work waiting ahead keeps a later run behind it.
    commands.run([&] { order.push_back(3); });
    EXPECT_EQ(order, std::vector{1});
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector{1, 2, 3}));
}

TEST(MainThreadCommands, WorkFromOtherThreadsRunsOnTheMainThreadInArrivalOrder)
{
    MainThreadCommands commands;
    std::vector<int> order;
    std::vector<bool> onMain;
    std::thread sender([&] {
        for (int i = 0; i < 100; ++i)
            commands.run([&, i] {
                order.push_back(i);
                onMain.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
            });
    });
    sender.join();
    EXPECT_TRUE(order.empty());
    // A main-thread command arriving after them waits its turn too.
    commands.run([&] { order.push_back(100); });
    ASSERT_TRUE(waitFor([&] { return order.size() == 101; }));
    for (int i = 0; i <= 100; ++i)
        EXPECT_EQ(order[std::size_t(i)], i);
    EXPECT_EQ(std::count(onMain.begin(), onMain.end(), false), 0);
}

TEST(MainThreadCommands, WaitingWorkDiesWithTheQueue)
{
    bool ran = false;
    {
        MainThreadCommands commands;
        commands.post([&] { ran = true; });
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

} // namespace
