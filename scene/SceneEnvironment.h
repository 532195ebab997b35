#pragma once

class Sun;

namespace scene::render {
class SceneView;
}

// What the scene's environment module offers the scene graph's live bridges: the hub's one sun and
// the scene view it is set up on (null before set-up).
class SceneEnvironment {
public:
    virtual ~SceneEnvironment() = default;

    virtual Sun *sun() const = 0;
    virtual scene::render::SceneView *view() const = 0;
};
