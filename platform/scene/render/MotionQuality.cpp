#include "platform/scene/render/MotionQuality.h"

namespace scene::render {

double MotionQuality::relativeCost(const Step &step)
{
    return step.scale * step.scale * (step.multisampling ? multisamplingCost : 1.0);
}

void MotionQuality::report(double milliseconds)
{
    if (milliseconds > budgetMilliseconds) {
        framesWithinBudget_ = 0;
        if (index_ + 1 < steps.size())
            ++index_;
        return;
    }
    if (index_ == 0 || ++framesWithinBudget_ < framesBeforeFiner)
        return;
    const Step &finer = steps[index_ - 1];
    const bool expectedToFit = milliseconds * relativeCost(finer) / relativeCost(step()) <= budgetMilliseconds;
    if (expectedToFit || framesWithinBudget_ >= framesBeforeTrial) {
        framesWithinBudget_ = 0;
        --index_;
    }
}

} // namespace scene::render
