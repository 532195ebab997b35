#pragma once

#include "features/studio/ShowcaseEditor.h"

#include <QWidget>

#include <array>

class Engine;
class KitButton;
class LoadingIndefiniteView;
class QLabel;

// The spatial step's file rows ("OBJ File", "MTL File", "Textures Folder"), each opening the file picker for its
// kind, and "Add Model" once a new selection of all three can be added. While the scene loads, an indicator
// stands in for the rows.
class EditShowcaseSpatialView : public QWidget {
    Q_OBJECT
public:
    EditShowcaseSpatialView(ShowcaseEditor &editor, Engine &engine, QWidget *parent = nullptr);

    KitButton *row(ShowcaseEditor::ImportTarget target) const { return rows_[std::size_t(target)].button; }
    KitButton *addModelButton() const { return addModel_; }
    LoadingIndefiniteView *loadingIndicator() const { return loading_; }
    // The symbol a row shows now.
    QString rowSymbol(ShowcaseEditor::ImportTarget target) const;

private:
    struct Row {
        KitButton *button = nullptr;
        QLabel *icon = nullptr;
        QLabel *text = nullptr;
    };

    void pick(ShowcaseEditor::ImportTarget target);
    void refresh();

    ShowcaseEditor &editor_;
    Engine &engine_;
    std::array<Row, 3> rows_;
    QWidget *rowBox_;
    LoadingIndefiniteView *loading_;
    KitButton *addModel_;
};
