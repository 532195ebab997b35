#include "platform/scene/render/MotionQuality.h"

#include <gtest/gtest.h>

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

TEST(MotionQualityTest, CoarserStepsDrawFewerSamples)
{
    double previous = 1e9;
    for (const MotionQuality::Step &step : MotionQuality::steps) {
        const double samples = step.scale * step.scale * (step.multisampling ? 4 : 1);
        EXPECT_LT(samples, previous);
        previous = samples;
    }
}
