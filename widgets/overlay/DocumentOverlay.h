#pragma once

#include "service/account/InterfaceEngine.h"

#include <QUrl>
#include <QWidget>

class KitButton;
class OverlaySheets;
class PDFKitView;
class QLabel;

// The root overlay's document layer: a PDF with a close control, or the application's page for an
// http or https web address (which brings its own), filling the area; Escape closes either. Without a
// page from the application a web address shows only the text "Web View"; any other scheme shows
// nothing. Empty, it draws nothing and takes no input; showing a document it is opaque, so the layers
// beneath are not painted.
class DocumentOverlay : public QWidget {
    Q_OBJECT
public:
    // pages: where web pages come from; none leaves the text.
    explicit DocumentOverlay(const InterfaceEngine &engine, OverlaySheets *pages = nullptr, QWidget *parent = nullptr);

    // Shows the overlay value; a document whose URL is unchanged is not reloaded.
    void setOverlay(const OverlayValue &value);

    // Null unless a PDF is shown.
    PDFKitView *pdfView() const { return pdf_; }
    // Null unless the application's web page is shown.
    QWidget *webPage() const { return webPage_; }
    QLabel *webText() const { return webText_; }
    // Null unless a PDF is shown.
    KitButton *closeButton() const { return closeButton_; }

Q_SIGNALS:
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void clear();
    // Shows document filling the layer, with Escape and, when asked, the close control.
    void showClosable(QWidget *document, bool closeButton);
    void placeCloseButton();

    const InterfaceEngine &engine_;
    OverlaySheets *pages_;
    PDFKitView *pdf_ = nullptr;
    QWidget *webPage_ = nullptr;
    QUrl webURL_;
    QLabel *webText_ = nullptr;
    KitButton *closeButton_ = nullptr;
};
