#pragma once

#include <array>

namespace scene::render {

// How finely a view draws while its camera moves, so that a moving frame keeps to a budget of CPU
// time over all the process's threads (where a software rasteriser does its work). The steps, finest
// first: full size with the view's multisampling, full size without, then ever fewer pixels. A frame
// over budget moves one step coarser; after a run of frames within budget, one step finer when that
// step's expected cost (by its pixels and samples) fits, and after a longer run one step finer all
// the same: part of a frame's cost (presenting it, scaling it up) does not shrink with its pixels, so
// the expectation overstates what a finer step costs. Frames drawn while the camera is still are
// always at full quality: this only governs the moving ones.
class MotionQuality {
public:
    struct Step {
        double scale;       // of the width and height
        bool multisampling; // the view's own, or none
    };
    static constexpr std::array<Step, 6> steps{
        {{1.0, true}, {1.0, false}, {0.75, false}, {0.6, false}, {0.5, false}, {0.4, false}}};
    // At 30 moving frames a second, under two cores' worth of CPU time, with room for what else runs.
    static constexpr double budgetMilliseconds = 50;
    // Frames within budget before a finer step is tried when it is expected to fit, and before it is
    // tried regardless.
    static constexpr int framesBeforeFiner = 8;
    static constexpr int framesBeforeTrial = 32;
    // What a sample beyond the first costs against the pixel it belongs to, for the expectation.
    static constexpr double multisamplingCost = 2;

    const Step &step() const { return steps[index_]; }
    // Takes the CPU time of a moving frame drawn at step().
    void report(double milliseconds);

private:
    static double relativeCost(const Step &step);

    std::size_t index_ = 0;
    int framesWithinBudget_ = 0;
};

} // namespace scene::render
