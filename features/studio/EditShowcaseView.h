#pragma once

#include <QWidget>

class Engine;
class LoadingIndefiniteView;
class Network;
class EditShowcasePanel;
class ShowcaseEditor;
class SpatialView;

// The studio page: the step panel (at most 385 points wide) beside the shared scene, covered by a loading
// indicator while a chosen model is not yet in it. Owns the page's editor.
class EditShowcaseView : public QWidget {
    Q_OBJECT
public:
    static constexpr int loadingSide = 102;   // Fibonacci::xxxLarge

    EditShowcaseView(ShowcaseEditor *editor, Engine &engine, Network &network, QWidget *parent = nullptr);

    ShowcaseEditor &editor() const { return *editor_; }
    EditShowcasePanel *panel() const { return panel_; }
    SpatialView *sceneView() const { return scene_; }
    LoadingIndefiniteView *loadingIndicator() const { return loading_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    ShowcaseEditor *editor_;
    EditShowcasePanel *panel_;
    SpatialView *scene_;
    LoadingIndefiniteView *loading_;
};
