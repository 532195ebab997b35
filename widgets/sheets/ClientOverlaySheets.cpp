/*
 * Links a compliance view's dismiss request to its sheet, looked up only at the request because
 * the view is made before a sheet holds it.
 */
#include "widgets/sheets/ClientOverlaySheets.h"

#include "widgets/overlay/SheetDialog.h"

void closeSheetOnRequest(ComplianceView &view)
{
    QObject::connect(&view, &ComplianceView::dismissRequested, &view, [&view] {
        if (auto *sheet = SheetDialog::of(&view))
            sheet->closeSheet();
    });
}
