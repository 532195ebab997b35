/*
 * Closes the sheet around a compliance view when the view asks for it. The window is looked up at
 * that moment, so the view may be connected before it is put in a sheet.
 */
#include "client-ui/sheets/ClientOverlaySheets.h"

#include "client-ui/SheetDialog.h"

void closeSheetOnRequest(ComplianceView &view)
{
    QObject::connect(&view, &ComplianceView::dismissRequested, &view, [&view] {
        if (auto *sheet = qobject_cast<SheetDialog *>(view.window()))
            sheet->closeSheet();
    });
}
