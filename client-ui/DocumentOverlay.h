#pragma once

#include "OrvAuth/InterfaceEngine.h"

#include <QWidget>

class KitButton;
class PDFKitView;
class QLabel;

// The root overlay's document layer: a PDF filling the area, with a close control and Escape to
// close it, or for a web page only the text "Web View" (the application draws its own browser).
// Empty, it draws nothing and takes no input.
class DocumentOverlay : public QWidget {
    Q_OBJECT
public:
    explicit DocumentOverlay(const InterfaceEngine &engine, QWidget *parent = nullptr);

    // Shows the overlay value; a PDF whose URL is unchanged is not reloaded.
    void setOverlay(const OverlayValue &value);

    // Null unless a PDF is shown.
    PDFKitView *pdfView() const { return pdf_; }
    QLabel *webText() const { return webText_; }
    KitButton *closeButton() const { return closeButton_; }

Q_SIGNALS:
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void clear();
    void placeCloseButton();

    const InterfaceEngine &engine_;
    PDFKitView *pdf_ = nullptr;
    QLabel *webText_ = nullptr;
    KitButton *closeButton_ = nullptr;
};
