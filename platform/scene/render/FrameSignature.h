#pragma once

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

#include <cstdint>

namespace scene::render {

// A digest of what a frame of the scene shows through the point of view: the presented graph (what
// is hidden, transforms, opacities, geometries, materials, lights, cameras) and the scene's
// background and lighting environment. A frame drawn for a signature looks the same as one drawn
// later for the same signature, save for widget contents, which are grabbed when drawn, and images
// still being read.
std::uint64_t frameSignature(const Scene &scene, const Node *pointOfView);

// A digest of the eye alone: which point of view, where it stands and its lens's field of view.
std::uint64_t eyeSignature(const Node *pointOfView);

} // namespace scene::render
