#include "platform/runtime/SideWork.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Held, side work waits and then runs in the order it was asked for, without the work of a context that is
// gone; free, it runs at once.
TEST(SideWork, HeldWorkWaitsForTheReleaseInOrderAndWithoutTheWorkOfDeletedContexts)
{
    QObject kept;
    auto gone = std::make_unique<QObject>();
    std::string ran;
    sidework::whenFree(&kept, [&] { ran += "a"; });
    EXPECT_EQ(ran, "a");

    sidework::hold();
    sidework::whenFree(&kept, [&] { ran += "b"; });
    sidework::whenFree(gone.get(), [&] { ran += "x"; });
    sidework::whenFree(&kept, [&] { ran += "c"; });
    gone.reset();
    EXPECT_EQ(ran, "a");

    sidework::release();
    EXPECT_EQ(ran, "abc");
    sidework::release();
    EXPECT_EQ(ran, "abc");
    sidework::whenFree(&kept, [&] { ran += "d"; });
    EXPECT_EQ(ran, "abcd");
}

// Work that asks for more side work while the held work runs gets it at once.
TEST(SideWork, WorkReleasedAsksForMoreAndGetsItAtOnce)
{
    QObject context;
    std::string ran;
    sidework::hold();
    sidework::whenFree(&context, [&] {
        ran += "a";
        sidework::whenFree(&context, [&] { ran += "b"; });
        ran += "c";
    });
    sidework::release();
    EXPECT_EQ(ran, "abc");
}
