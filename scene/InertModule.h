#pragma once

#include "scene/SpatialModule.h"

// Holds a hub slot whose module serves nothing: it subscribes to no command and adds nothing to the
// scene. Typed access to such a slot yields null.
class InertModule final : public SpatialModule {
public:
    void setup(scene::render::SceneView *, Spatial &) override {}
    void teardown() override {}
};
