#include "client-ui/sheets/ClientOverlaySheets.h"

#include "client-ui/SheetDialog.h"

void closeSheetOnRequest(ComplianceView &view)
{
    QObject::connect(&view, &ComplianceView::dismissRequested, &view, [&view] {
        if (auto *sheet = SheetDialog::of(&view))
            sheet->closeSheet();
    });
}
