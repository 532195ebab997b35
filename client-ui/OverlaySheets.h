#pragma once

#include "OrvAuth/InterfaceEngine.h"

class QWidget;

// Builds what the root overlay's sheets show; the application supplies it. Each call makes a new
// widget, which the sheet then owns.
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
};
