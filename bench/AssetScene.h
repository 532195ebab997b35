#pragma once

#include "platform/asset/Asset.h"
#include "platform/scene/Scene.h"

#include <memory>

// What the benchmarks draw of a read model: scene nodes for its hierarchy, a physically based material
// per material with its diffuse and normal textures, and a shadow-casting sun. The vertex data moves
// into the scene: a reader's copy is not kept beside it.
namespace bench {

std::shared_ptr<scene::Scene> sceneOf(asset::Asset &&asset);

} // namespace bench
