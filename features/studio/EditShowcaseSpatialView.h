#pragma once

#include "features/studio/ShowcaseEditor.h"

#include <QPointer>
#include <QWidget>

#include <array>

class Engine;
class JobRowView;
class KitButton;
class LoadingIndefiniteView;
class ModelFileImport;
class QLabel;
class QVBoxLayout;

// The spatial step's file rows ("OBJ File", "MTL File", "Textures Folder"), each opening the file picker for its
// kind, and "Add Model" once a new selection of all three can be added. While the scene loads, an indicator
// stands in for the rows. Each copy of a picked item shows its progress under the rows with a "Cancel" button;
// Escape cancels every copy.
class EditShowcaseSpatialView : public QWidget {
    Q_OBJECT
public:
    EditShowcaseSpatialView(ShowcaseEditor &editor, Engine &engine, QWidget *parent = nullptr);

    KitButton *row(ShowcaseEditor::ImportTarget target) const { return rows_[std::size_t(target)].button; }
    KitButton *addModelButton() const { return addModel_; }
    LoadingIndefiniteView *loadingIndicator() const { return loading_; }
    // The symbol a row shows now.
    QString rowSymbol(ShowcaseEditor::ImportTarget target) const;
    // The progress row of the item's running copy and its cancel button, null when none shows.
    JobRowView *importRow(ShowcaseEditor::ImportTarget target) const { return rows_[std::size_t(target)].progress; }
    KitButton *cancelButton(ShowcaseEditor::ImportTarget target) const { return rows_[std::size_t(target)].cancel; }

private:
    struct Row {
        KitButton *button = nullptr;
        QLabel *icon = nullptr;
        QLabel *text = nullptr;
        // The copy shown, with its progress row and cancel button.
        QPointer<ModelFileImport> shownImport;
        QWidget *importBox = nullptr;
        JobRowView *progress = nullptr;
        KitButton *cancel = nullptr;
    };

    void pick(ShowcaseEditor::ImportTarget target);
    void refresh();
    void showImport(Row &row, ModelFileImport *running);

    ShowcaseEditor &editor_;
    Engine &engine_;
    std::array<Row, 3> rows_;
    QWidget *rowBox_;
    QVBoxLayout *importsLayout_;
    LoadingIndefiniteView *loading_;
    KitButton *addModel_;
};
