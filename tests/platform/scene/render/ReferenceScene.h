#pragma once

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

#include <memory>

// The renderer's reference interior: a room with a window in its back wall, a table with two chairs,
// a chrome sphere and a glass vase on the table, lit by the procedural sky (background and lighting
// environment) and a sun that shines in through the window.
struct ReferenceScene {
    std::shared_ptr<scene::Scene> scene;
    scene::Node::Ptr camera;
    scene::Node::Ptr sun;

    static ReferenceScene make();
};
