#pragma once

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/FrameStatistics.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace bench {

// Times offscreen snapshots of the scene as the camera sees it, 1280 x 720 with 4x multisampling, one
// per iteration and a 30 Hz frame of scene time apart, after an unmeasured first one that uploads and
// precomputes. Counts the triangles drawn; returns the statistics of the last frame.
scene::render::FrameStatistics snapshotFrames(benchmark::State &state, const std::shared_ptr<scene::Scene> &scene,
                                              const scene::Node::Ptr &camera);

} // namespace bench
