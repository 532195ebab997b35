#pragma once

namespace scene::render {
class SceneView;
}

class Spatial;

// A scene module owned by the hub. For every new scene view the hub tears each module down and
// sets it up again, module by module in its fixed order, on the main thread.
class SpatialModule {
public:
    virtual ~SpatialModule() = default;

    // Keeps the view and the hub, adds the module's own nodes to the view's scene and subscribes to
    // the hub's events, holding every subscription until teardown().
    virtual void setup(scene::render::SceneView *view, Spatial &spatial) = 0;
    // Ends every subscription of the module.
    virtual void teardown() = 0;
};
