#pragma once

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

#include <QImage>

#include <memory>

// A 256 x 256 checkerboard of warm wood tones.
QImage checkerTexture();

// A floor with a grid of textured spheres on it, about one million triangles, lit by a sun with two
// shadow cascades; camera is set to a point of view looking over it.
std::shared_ptr<scene::Scene> millionTriangleInterior(scene::Node::Ptr &camera);
