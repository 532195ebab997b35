#pragma once

namespace animation {

// How an animation plays: once, forever, forwards then backwards forever, or a number of passes
// (forwards, or forwards-and-back); a fractional count ends part-way through the last pass.
struct LoopMode {
    enum class Kind { playOnce, loop, autoReverse, repeat, repeatBackwards };

    Kind kind = Kind::playOnce;
    float count = 1; // passes, for repeat and repeatBackwards

    static constexpr LoopMode playOnce() { return {Kind::playOnce, 1}; }
    static constexpr LoopMode loop() { return {Kind::loop, 1}; }
    static constexpr LoopMode autoReverse() { return {Kind::autoReverse, 1}; }
    static constexpr LoopMode repeat(float count) { return {Kind::repeat, count}; }
    static constexpr LoopMode repeatBackwards(float count) { return {Kind::repeatBackwards, count}; }

    bool operator==(const LoopMode &) const = default;
};

} // namespace animation
