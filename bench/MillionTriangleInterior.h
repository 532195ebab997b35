#pragma once

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

#include <QImage>

#include <memory>

// The 256 × 256 brown checkerboard the interior is textured with.
QImage checkerTexture();

// The renderer benchmark's interior: a floor with a grid of textured spheres on it, about one
// million triangles, lit by a shadow-casting sun; camera is set to a node looking over it.
std::shared_ptr<scene::Scene> millionTriangleInterior(scene::Node::Ptr &camera);
