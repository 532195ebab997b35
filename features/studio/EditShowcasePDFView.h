#pragma once

#include <QWidget>

class Engine;
class KitButton;
class PDFKitView;
class ShowcaseEditor;

// The PDF step: "Select PDF" picks the floor plan (in preview mode it takes the sample one); the chosen document is
// previewed 420 points high.
class EditShowcasePDFView : public QWidget {
    Q_OBJECT
public:
    static constexpr int previewHeight = 420;

    EditShowcasePDFView(ShowcaseEditor &editor, Engine &engine, QWidget *parent = nullptr);

    KitButton *selectButton() const { return select_; }
    // Null while no PDF is chosen.
    PDFKitView *preview() const;

private:
    void selectPDF();
    void refresh();

    ShowcaseEditor &editor_;
    Engine &engine_;
    KitButton *select_;
    PDFKitView *preview_;
};
