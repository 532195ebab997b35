#pragma once

#include "features/studio/ShowcaseEditor.h"

#include <QWidget>

#include <array>

class Engine;
class KitButton;
class Network;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The studio's step panel: one tab per wizard step, the current step's title and its view. Leaving a step that
// is not complete says why in a "Showcase Studio" notification; it never blocks the move. Ctrl+PgDown and
// Ctrl+PgUp step forward and back, wrapping, wherever the focus is in the panel's window.
class EditShowcasePanel : public QWidget {
    Q_OBJECT
public:
    EditShowcasePanel(ShowcaseEditor &editor, Engine &engine, Network &network, QWidget *parent = nullptr);

    void selectMode(ShowcaseEditor::Mode step);
    // Whether the spatial step shows the ground-plane card (create mode): all three files chosen, the scene not
    // loading, a model in it.
    bool showsSpatialAdjustments() const;

    KitButton *tab(ShowcaseEditor::Mode step) const { return tabs_[std::size_t(step)]; }
    QLabel *title() const { return title_; }
    // The view of the current step.
    QWidget *stepView() const { return stepView_; }

private:
    QWidget *makeStepView();
    void showStep();
    void refresh();

    ShowcaseEditor &editor_;
    Engine &engine_;
    Network &network_;
    std::array<KitButton *, ShowcaseEditor::allModes.size()> tabs_{};
    QScrollArea *tabRow_;
    QLabel *title_;
    QVBoxLayout *stepLayout_;
    QWidget *stepView_ = nullptr;
    ShowcaseEditor::Mode shownMode_;
    // The spatial step's ground-plane heading and card, shown while showsSpatialAdjustments() holds.
    QWidget *adjustments_ = nullptr;
};
