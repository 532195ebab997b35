/*
 * Checks the frame order that each loop mode produces, with no widget or clock involved. The
 * frames helper steps a Playhead with advance() and records frame() after each successful step;
 * the parameterised test compares that list with the expected one. A separate test covers the
 * finished state, rewinding and a long endless run.
 */
#include "platform/animation/Playhead.h"

#include <gtest/gtest.h>

#include <vector>

using animation::LoopMode;
using animation::Playhead;

namespace {

// The frames shown from the start, stepping until the playhead stops or limit frames were seen.
std::vector<int> frames(int frameCount, LoopMode mode, std::size_t limit = 20)
{
    // The starting frame is recorded before any step, so the list has at least one entry. Testing
    // the limit before advance() ends the modes that never finish.
    Playhead playhead(frameCount, mode);
    std::vector<int> seen{playhead.frame()};
    while (seen.size() < limit && playhead.advance())
        seen.push_back(playhead.frame());
    return seen;
}

// The name becomes the test's suffix, so it must be unique and made of letters and digits.
struct Case {
    const char *name;
    int frameCount;
    LoopMode mode;
    std::vector<int> expected;
};

class PlayheadModes : public ::testing::TestWithParam<Case> {};

TEST_P(PlayheadModes, ShowsFramesInOrder)
{
    // With a limit of 12, the endless modes must list exactly 12 frames.
    const Case c = GetParam();
    EXPECT_EQ(frames(c.frameCount, c.mode, 12), c.expected);
}

// A count may be fractional: 1.5 rounds of 4 frames show 6. Backwards, one round goes there and
// back and shows the turning frame once, so 4 frames give 7 entries. Zero repeats and zero frames
// still show frame 0, and an endless single frame keeps advancing without changing.
INSTANTIATE_TEST_SUITE_P(
    Modes, PlayheadModes,
    ::testing::Values(Case{"PlayOnce", 4, LoopMode::playOnce(), {0, 1, 2, 3}},
                      Case{"Loop", 4, LoopMode::loop(), {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
                      Case{"AutoReverse", 4, LoopMode::autoReverse(), {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1}},
                      Case{"RepeatTwice", 3, LoopMode::repeat(2), {0, 1, 2, 0, 1, 2}},
                      Case{"RepeatOneAndAHalf", 4, LoopMode::repeat(1.5f), {0, 1, 2, 3, 0, 1}},
                      Case{"RepeatBackwardsOnce", 4, LoopMode::repeatBackwards(1), {0, 1, 2, 3, 2, 1, 0}},
                      Case{"RepeatBackwardsTwice", 3, LoopMode::repeatBackwards(2), {0, 1, 2, 1, 0, 1, 2, 1, 0}},
                      Case{"RepeatBackwardsHalf", 4, LoopMode::repeatBackwards(0.5f), {0, 1, 2, 3}},
                      Case{"RepeatZero", 4, LoopMode::repeat(0), {0}},
                      Case{"SingleFrameLoop", 1, LoopMode::autoReverse(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                      Case{"NoFrames", 0, LoopMode::playOnce(), {0}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Playhead, FinishesAndRewinds)
{
    Playhead playhead(3, LoopMode::playOnce());
    EXPECT_FALSE(playhead.isFinished());
    while (playhead.advance()) {
    }
    EXPECT_TRUE(playhead.isFinished());
    EXPECT_EQ(playhead.frame(), 2);
    // Once finished, further steps are refused until rewind().
    EXPECT_FALSE(playhead.advance());
    playhead.rewind();
    EXPECT_EQ(playhead.frame(), 0);
    EXPECT_FALSE(playhead.isFinished());

    Playhead endless(3, LoopMode::loop());
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(endless.advance());
    EXPECT_FALSE(endless.isFinished());
}

} // namespace
