#pragma once

#include "scene/GestureTarget.h"

#include <QObject>
#include <QPointer>

#include <memory>

class PelmoxCamera;
class QWidget;
class Spatial;

namespace scene::render {
class SceneView;
}

// Links one scene view to the hub: configures the view, binds the hub's modules to it and hands
// the view's gestures to the current camera rig. Drags and pinches reach the rig only while it
// handles gestures itself; clicks always do. Lives as a child of its view and links to the hub
// weakly: once the hub is gone, gestures do nothing.
class PelmoxSceneCoordinator : public QObject, public GestureTarget {
public:
    // A new scene view with an empty scene, its gesture layer and its coordinator. Returns at once:
    // the view is configured and the modules are set up on a later turn of the main thread.
    static scene::render::SceneView *makeView(Spatial &spatial, QWidget *parent = nullptr);

    PelmoxSceneCoordinator(scene::render::SceneView *view, Spatial &spatial);
    ~PelmoxSceneCoordinator() override;

    bool gestureMayBegin(Kind kind) override;
    void tap(const ClickGesture &click) override;
    void doubleTap(const ClickGesture &click) override;
    void pan(const PanGesture &pan) override;
    void pinch(MagnificationGesture &pinch) override;
    void scroll(const ScrollDelta &delta) override;

private:
    // Posts the configuration and module set-up to the main thread's next turn.
    void setup();
    void configureView();
    // In preview mode, the sample loft.
    void loadPreviewModel();
    std::shared_ptr<PelmoxCamera> currentRig() const;

    QPointer<scene::render::SceneView> view_;
    QPointer<Spatial> spatial_;
};
