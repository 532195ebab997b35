#pragma once

#include "scene/PelmoxSceneCoordinator.h"

#include <QWidget>

#include <array>

class KitButton;
class Spatial;

namespace scene::render {
class SceneView;
}

// The screen area of the 3D scene: the scene view filling it, the camera-mode buttons at the
// trailing edge and a drawer at the bottom leading corner. Files and images dropped on it become
// scene commands (one drop, one command). Showing it fetches the catalogues; hiding it removes the
// model from the shared scene.
class SpatialView : public QWidget {
public:
    static constexpr double cameraButtonsBottomPadding = 140;
    static constexpr double cameraIconSize = 22;
    static constexpr double highkeyOpacity = 0.68;

    using PreviewScene = PelmoxSceneCoordinator::PreviewScene;

    explicit SpatialView(Spatial &spatial, QWidget *parent = nullptr, PreviewScene previewScene = PreviewScene::sample);

    scene::render::SceneView *sceneView() const { return sceneView_; }
    // The drawer shown at the bottom leading corner, at most the column width wide; the view
    // takes ownership.
    void setDrawer(QWidget *drawer);
    QWidget *drawer() const { return drawer_; }
    // The camera buttons: first person, third person, orthographic.
    const std::array<KitButton *, 3> &cameraButtons() const { return cameraButtons_; }
    // Hides the scene behind the window's background; the camera buttons and the drawer stay over it.
    // The scene view goes on drawing meanwhile, and knows itself covered.
    void setSceneCovered(bool covered);
    bool isSceneCovered() const { return !curtain_->isHidden(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void layOut();
    // Marks the button of the graph's camera type; later turns follow the hub's changes.
    void updateCameraButtons();

    Spatial &spatial_;
    scene::render::SceneView *sceneView_;
    QWidget *cameraColumn_;
    QWidget *curtain_;
    std::array<KitButton *, 3> cameraButtons_{};
    QWidget *drawer_ = nullptr;
    bool shown_ = false;
};
