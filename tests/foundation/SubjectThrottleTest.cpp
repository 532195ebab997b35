#include "tests/support/ManualScheduler.h"

#include "foundation/Debounce.h"
#include "foundation/Subject.h"
#include "foundation/Throttle.h"

#include <gtest/gtest.h>

TEST(Subject, DeliversInSubscriptionOrderUntilCancelled)
{
    Subject<int> subject;
    std::vector<std::string> seen;
    Subscription a = subject.subscribe([&](int v) { seen.push_back("a" + std::to_string(v)); });
    SubscriptionSet set;
    set.insert(subject.subscribe([&](int v) { seen.push_back("b" + std::to_string(v)); }));
    subject.send(1);
    a.cancel();
    subject.send(2);
    set.clear();
    subject.send(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

TEST(Subject, HandlersMayCancelOthersAndSubscribeDuringDelivery)
{
    Subject<int> subject;
    std::vector<std::string> seen;
    Subscription second;
    Subscription late;
    Subscription first = subject.subscribe([&](int v) {
        seen.push_back("first");
        second.cancel();
        if (v == 1)
            late = subject.subscribe([&](int) { seen.push_back("late"); });
    });
    second = subject.subscribe([&](int) { seen.push_back("second"); });
    subject.send(1);
    subject.send(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "first", "late"}));
}

TEST(Subject, TokenOutlivingSubjectIsHarmless)
{
    Subscription token;
    {
        Subject<int> subject;
        token = subject.subscribe([](int) {});
    }
    token.cancel();
}

TEST(Throttle, FirstValueAtOnceThenLatestPerInterval)
{
    ManualScheduler clock;
    std::vector<int> out;
    Throttle<int> throttle(
        std::chrono::milliseconds(200), ThrottleEdge::leading, [&](const int &v) { out.push_back(v); }, clock);
    throttle.push(1);
    throttle.push(2);
    throttle.push(3);
    EXPECT_EQ(out, std::vector<int>{1});
    clock.advance(std::chrono::milliseconds(199));
    EXPECT_EQ(out, std::vector<int>{1});
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(out, (std::vector<int>{1, 3}));
    clock.advance(std::chrono::milliseconds(200)); // nothing pending: the window closes
    throttle.push(4);
    EXPECT_EQ(out, (std::vector<int>{1, 3, 4}));
}

TEST(Throttle, OnTheTrailingEdgeOnlyTheLatestOfEachIntervalGoesOut)
{
    ManualScheduler clock;
    std::vector<int> out;
    Throttle<int> throttle(
        std::chrono::milliseconds(200), ThrottleEdge::trailing, [&](const int &v) { out.push_back(v); }, clock);
    throttle.push(1);
    clock.advance(std::chrono::milliseconds(50));
    throttle.push(2);
    EXPECT_TRUE(out.empty()) << "the first value waits like the others";
    clock.advance(std::chrono::milliseconds(150));
    EXPECT_EQ(out, std::vector<int>{2});
    clock.advance(std::chrono::milliseconds(200)); // nothing pending: the window closes
    throttle.push(3);
    EXPECT_EQ(out, std::vector<int>{2});
    clock.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(out, (std::vector<int>{2, 3}));
}

TEST(Debounce, PassesTheLatestValueOnceTheIntervalIsQuiet)
{
    ManualScheduler clock;
    std::vector<int> out;
    Debounce<int> debounce(
        std::chrono::milliseconds(500), [&](const int &v) { out.push_back(v); }, clock);
    for (int v = 1; v <= 5; ++v) {
        debounce.push(v);
        clock.advance(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(out.empty());
    clock.advance(std::chrono::milliseconds(399));
    EXPECT_TRUE(out.empty());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(out, std::vector<int>{5});
    EXPECT_FALSE(debounce.isWaiting());
    clock.advance(std::chrono::seconds(5)); // nothing held: nothing more goes out
    EXPECT_EQ(out, std::vector<int>{5});
}

TEST(Debounce, ValuePushedFromTheHandlerStartsANewWait)
{
    ManualScheduler clock;
    std::vector<int> out;
    std::function<void(int)> push;
    Debounce<int> debounce(
        std::chrono::milliseconds(500),
        [&](const int &v) {
            out.push_back(v);
            if (v == 1)
                push(2);
        },
        clock);
    push = [&](int v) { debounce.push(v); };
    debounce.push(1);
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(out, std::vector<int>{1});
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
}

TEST(Debounce, DestroyedWhileWaitingSendsNothing)
{
    ManualScheduler clock;
    std::vector<int> out;
    {
        Debounce<int> debounce(
            std::chrono::milliseconds(500), [&](const int &v) { out.push_back(v); }, clock);
        debounce.push(1);
    }
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(out.empty());
}
