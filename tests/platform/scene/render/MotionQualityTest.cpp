#include "platform/scene/render/MotionQuality.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using scene::render::MotionQuality;

namespace {

std::size_t stepIndex(const MotionQuality &quality)
{
    for (std::size_t i = 0; i < MotionQuality::steps.size(); ++i)
        if (&MotionQuality::steps[i] == &quality.step())
            return i;
    return MotionQuality::steps.size();
}

} // namespace

TEST(MotionQualityTest, StepsCoarserPerFrameOverBudgetAndFinerOnlyWhenTheFinerStepFits)
{
    constexpr double budget = MotionQuality::budgetMilliseconds;
    struct Case {
        const char *name;
        std::vector<double> costs; // of successive moving frames
        std::size_t step;          // after them
    };
    const std::vector<Case> cases{
        {"within budget stays at full quality", std::vector<double>(20, budget / 10), 0},
        {"one step per frame over budget", {budget * 4, budget * 4}, 2},
        {"never past the coarsest", std::vector<double>(20, budget * 10), MotionQuality::steps.size() - 1},
        // At 60 % of the size a frame of half the budget expects 0.75^2 / 0.6^2 of that at 75 %: it fits.
        {"finer after a run within budget",
         [] {
             std::vector<double> costs(3, budget * 2);
             costs.insert(costs.end(), MotionQuality::framesBeforeFiner, budget / 2);
             return costs;
         }(),
         2},
        {"not before the run is over",
         [] {
             std::vector<double> costs(3, budget * 2);
             costs.insert(costs.end(), MotionQuality::framesBeforeFiner - 1, budget / 2);
             return costs;
         }(),
         3},
        // At 60 %, 90 % of the budget expects about 140 % at 75 %: it stays.
        {"not when the finer step would not fit",
         [] {
             std::vector<double> costs(3, budget * 2);
             costs.insert(costs.end(), MotionQuality::framesBeforeFiner * 3, budget * 0.9);
             return costs;
         }(),
         3},
        {"the finer step all the same after a longer run",
         [] {
             std::vector<double> costs(3, budget * 2);
             costs.insert(costs.end(), MotionQuality::framesBeforeTrial, budget * 0.9);
             return costs;
         }(),
         2},
        // Turning multisampling back on doubles the expected cost.
        {"multisampling back only with room for it",
         [] {
             std::vector<double> costs{budget * 2};
             costs.insert(costs.end(), MotionQuality::framesBeforeFiner, budget * 0.6);
             return costs;
         }(),
         1},
    };
    for (const Case &c : cases) {
        MotionQuality quality;
        for (double cost : c.costs)
            quality.report(cost);
        EXPECT_EQ(stepIndex(quality), c.step) << c.name;
    }
}

// Frames whose cost has a part that does not shrink with the drawn pixels (presenting the view and
// scaling the frame up to it) beside one that does. Whether it starts at full quality or after a spike
// of costly frames (another process took the cores), the view comes to draw at the finest step within
// budget, trying the step above it now and then, and at the coarsest when no step fits.
TEST(MotionQualityTest, SettlesAtTheFinestStepWithinBudgetWhenFramesHaveAFixedCost)
{
    constexpr double budget = MotionQuality::budgetMilliseconds;
    struct Case {
        const char *name;
        double fixed;          // ms a frame costs at any step
        double fullSizeShaded; // ms more for the full size without multisampling
        std::size_t settled;   // the finest step within budget
    };
    const std::vector<Case> cases{
        {"a quiet machine", 20, 120, 4},  // 50 ms at half the size
        {"a loaded machine", 30, 120, 5}, // 49 ms at 40 %
        {"a light scene", 10, 30, 1},     // 40 ms at full size without multisampling
        {"nothing fits", 45, 160, 5},     // 71 ms at 40 %
    };
    for (const Case &c : cases) {
        const auto cost = [&c](const MotionQuality::Step &step) {
            return c.fixed + c.fullSizeShaded * step.scale * step.scale * (step.multisampling ? 4 : 1);
        };
        for (bool afterSpike : {false, true}) {
            const std::string name = std::string(c.name) + (afterSpike ? ", after a spike" : "");
            MotionQuality quality;
            if (afterSpike)
                for (std::size_t i = 0; i < MotionQuality::steps.size(); ++i)
                    quality.report(budget * 10);
            for (int i = 0; i < 400; ++i)
                quality.report(cost(quality.step()));
            constexpr int frames = 10 * MotionQuality::framesBeforeTrial;
            int atSettled = 0;
            for (int i = 0; i < frames; ++i) {
                atSettled += stepIndex(quality) == c.settled;
                quality.report(cost(quality.step()));
            }
            // All but the trials, each one frame followed by a step back.
            EXPECT_GE(atSettled, frames - frames / MotionQuality::framesBeforeTrial) << name;
        }
    }
}

TEST(MotionQualityTest, CoarserStepsDrawFewerSamples)
{
    double previous = 1e9;
    for (const MotionQuality::Step &step : MotionQuality::steps) {
        const double samples = step.scale * step.scale * (step.multisampling ? 4 : 1);
        EXPECT_LT(samples, previous);
        previous = samples;
    }
}
