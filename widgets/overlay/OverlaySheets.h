#pragma once

#include "service/account/InterfaceEngine.h"

class QUrl;
class QWidget;

// Builds what the root overlay's sheets and its document layer show; the application supplies it.
// Each call makes a new widget, which the sheet or the layer then owns.
class OverlaySheets {
public:
    // The acceptance documents, shown one at a time.
    enum class Compliance { terms, privacy };

    virtual ~OverlaySheets() = default;

    // The content of the modal sheet for a modal value (never null): a report form for a report
    // request, the application's own modal content for any other value.
    virtual QWidget *modalSheet(const ModalRepresentable &modal) = 0;
    // The acceptance view of one document.
    virtual QWidget *complianceSheet(Compliance document) = 0;
    // The document layer's page for an http or https URL; null leaves the text "Web View" in its place.
    virtual QWidget *webPage(const QUrl &url);
};
