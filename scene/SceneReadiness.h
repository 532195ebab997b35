#pragma once

#include "OrvCore/Subject.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

class Spatial;

namespace scene::render {
class SceneView;
}

// Tells when the picture of a scene view bound to the hub may be shown: a model is in the scene and
// has finished its entrance, no sky is still on its way, and the last frame drawn shows the scene as
// it is with every image and lighting map it asked for. The frame after that takes its exposure at once
// (the frames before may have adapted to an empty or unlit scene); once it has been drawn, the scene
// is ready, until the model leaves. Lives on the main thread as a child of the view.
class SceneReadiness : public QObject {
    Q_OBJECT
public:
    SceneReadiness(scene::render::SceneView &view, Spatial &spatial);

    bool isReady() const { return state_ == State::ready; }

Q_SIGNALS:
    void readyChanged(bool ready);

private:
    enum class State { waiting, settling, ready };

    void evaluate();
    bool showsWholeScene() const;
    void setState(State state);

    QPointer<scene::render::SceneView> view_;
    QPointer<Spatial> spatial_;
    Subscription skyLoading_;
    State state_ = State::waiting;
    // The view's frame count when the exposure was asked to settle.
    std::uint64_t settlingAfter_ = 0;
};
