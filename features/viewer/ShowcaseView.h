#pragma once

#include "app/EngineViewModes.h"

#include "platform/runtime/CoalescedCall.h"

#include <QWidget>

class DrawerView;
class Engine;
class LoadingIndefiniteView;
class Network;
class Spatial;
class SpatialView;

// The screen of one showcase: the scene host bound to the page's record loader, with its drawer, and
// the loading indicator in the middle while the scene has no model bounds. A failed record request
// or model load stops the indicator (the failure itself is announced by the network). The screen
// starts no request of its own. Without OpenGL (an offscreen platform) it shows the drawer without a scene.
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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    Spatial &spatial_;
    engine::Loader<Showcase::Global> loader_;
    SpatialView *spatialView_ = nullptr;
    DrawerView *drawer_;
    LoadingIndefiniteView *indicator_;
    bool failed_ = false;
    CoalescedCall refreshLater_{this, [this] { refresh(); }};
};
