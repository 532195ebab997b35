#pragma once

#include <QWidget>

#include <memory>

class Engine;
class LoadingIndefiniteView;
class Network;
class EditShowcasePanel;
class ShowcaseEditor;
class SpatialView;

// The studio page: the step panel (at most 385 points wide, below the window's top bar) beside the shared scene
// with its drawer bound to the editor's record, covered by a loading indicator while a model loads into it. The
// editor is the page's and outlives the screen: leaving the page keeps the studio's tour, coming back puts its model
// and tour back in the scene.
class EditShowcaseView : public QWidget {
    Q_OBJECT
public:
    static constexpr int loadingSide = 102; // Fibonacci::xxxLarge

    EditShowcaseView(std::shared_ptr<ShowcaseEditor> editor, Engine &engine, Network &network,
                     QWidget *parent = nullptr);

    ShowcaseEditor &editor() const { return *editor_; }
    EditShowcasePanel *panel() const { return panel_; }
    SpatialView *sceneView() const { return scene_; }
    LoadingIndefiniteView *loadingIndicator() const { return loading_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    std::shared_ptr<ShowcaseEditor> editor_;
    EditShowcasePanel *panel_;
    SpatialView *scene_;
    LoadingIndefiniteView *loading_;
};
