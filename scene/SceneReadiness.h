#pragma once

#include "foundation/Subject.h"

#include <QObject>
#include <QPointer>

class Spatial;

namespace scene::render {
class SceneView;
}

// Tells when the picture of a scene view bound to the hub may be shown: a model is in the scene and
// has finished its entrance, no sky is still on its way, and the last frame drawn shows the scene as
// it is with every image and lighting map it asked for; the scene is then ready, until the model
// leaves. Until it is ready, every frame the view draws takes its exposure at once (adapting, a frame
// would start from an empty or unlit scene before), and while no model is in the scene or a sky is on
// its way (until the scene is first ready) the view draws none. Lives on the main thread as a child of the view.
class SceneReadiness : public QObject {
    Q_OBJECT
public:
    SceneReadiness(scene::render::SceneView &view, Spatial &spatial);

    bool isReady() const { return ready_; }

Q_SIGNALS:
    void readyChanged(bool ready);

private:
    void evaluate();
    // No model in the scene yet, or a sky still on its way.
    bool waitsForScene() const;
    bool showsWholeScene() const;
    void setReady(bool ready);

    QPointer<scene::render::SceneView> view_;
    QPointer<Spatial> spatial_;
    Subscription skyLoading_;
    bool ready_ = false;
};
