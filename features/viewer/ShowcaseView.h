#pragma once

#include "session/EngineViewModes.h"

#include "platform/runtime/CoalescedCall.h"

#include <QUrl>
#include <QWidget>

#include <optional>

class DrawerView;
class Engine;
class LoadFailureView;
class LoadingIndefiniteView;
class Network;
class SceneReadiness;
class Spatial;
class SpatialView;

// The screen of one showcase: the scene host bound to the page's record loader, with its drawer, and
// the loading indicator in the middle until the scene is ready to be seen (its model in, lit and
// exposed); until then the window's background hides the scene. A failed record request
// or a failed load of this showcase's model (the failure itself is announced by the network) puts a
// failure message with a retry in the indicator's place and keeps the scene hidden. The record's own
// completion loads the model; a screen shown with its record in hand (the page came back to the top,
// and the screen that covered it took the model out of the scene) loads it again. Without OpenGL (an
// offscreen platform) it shows the drawer without a scene.
class ShowcaseView : public QWidget {
    Q_OBJECT
public:
    static constexpr double indicatorSide = 102;

    ShowcaseView(Engine &engine, Network &network, Spatial &spatial, engine::Loader<Showcase::Global> loader,
                 QWidget *parent = nullptr);

    // Null where OpenGL is not available: the drawer is then shown alone.
    SpatialView *spatialView() const { return spatialView_; }
    DrawerView &drawer() const { return *drawer_; }
    bool showsLoadingIndicator() const;
    bool failed() const { return failed_; }
    // Shown while failed; its button loads the record again, or the model once the record is in.
    LoadFailureView &failureView() const { return *failure_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void retry();

    Network &network_;
    Spatial &spatial_;
    engine::Loader<Showcase::Global> loader_;
    SpatialView *spatialView_ = nullptr;
    SceneReadiness *readiness_ = nullptr;
    DrawerView *drawer_;
    LoadingIndefiniteView *indicator_;
    LoadFailureView *failure_;
    bool failed_ = false;
    // The last model load that failed, whichever screen asked for it.
    std::optional<QUrl> failedModel_;
    CoalescedCall refreshLater_{this, [this] { refresh(); }};
};
