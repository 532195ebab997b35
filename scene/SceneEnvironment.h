#pragma once

#include "foundation/Subject.h"

class Sun;

namespace scene::render {
class SceneView;
}

// What the scene's environment module offers the scene graph's live bridges: the hub's one sun and
// the scene view it is set up on (null before set-up); and to those who show the scene, whether a sky
// is still on its way.
class SceneEnvironment {
public:
    virtual ~SceneEnvironment() = default;

    virtual Sun *sun() const = 0;
    virtual scene::render::SceneView *view() const = 0;
    // Whether a sky asked for is still being fetched, decoded or made.
    virtual bool loadsSky() const = 0;
    // Sends loadsSky() on the main thread each time it changes.
    virtual Subject<bool> &skyLoading() = 0;
};
