#include "platform/scene/render/ResolvePass.h"

#include "platform/scene/render/FrameTargets.h"

namespace scene::render {

void ResolvePass::run(FrameContext &frame)
{
    frame.targets.resolve(resolvesDepth);
    frame.color = frame.targets.resolvedColor();
    frame.reflectance = frame.targets.resolvedReflectance();
    frame.depth = resolvesDepth ? frame.targets.resolvedDepth() : 0;
    frame.imageSamples = 1;
}

} // namespace scene::render
