#pragma once

class SceneCameras;
class SceneEnvironment;

// The scene hub as the scene graph's live bridges reach it: its camera and environment modules, null while the
// slot holds a module of another kind.
class SceneHub {
public:
    virtual SceneCameras *camera() const = 0;
    virtual SceneEnvironment *environment() const = 0;

protected:
    ~SceneHub() = default;
};
