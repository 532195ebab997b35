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
    // What a new view starts with in preview mode: the sample showcase's loft and tour, or nothing (a new
    // showcase, which has no model yet). Outside preview mode every view starts empty.
    enum class PreviewScene { sample, empty };

    // A new scene view with an empty scene, its gesture layer and its coordinator. Returns at once:
    // the view is configured and the modules are set up on a later turn of the main thread.
    static scene::render::SceneView *makeView(Spatial &spatial, QWidget *parent = nullptr,
                                              PreviewScene previewScene = PreviewScene::sample);

    PelmoxSceneCoordinator(scene::render::SceneView *view, Spatial &spatial, PreviewScene previewScene);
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
    // In preview mode, the sample showcase's tour.
    void loadPreviewTour();
    std::shared_ptr<PelmoxCamera> currentRig() const;

    QPointer<scene::render::SceneView> view_;
    QPointer<Spatial> spatial_;
    PreviewScene previewScene_;
};
