#include "client-ui/OverlaySheets.h"

QWidget *OverlaySheets::webPage(const QUrl &)
{
    return nullptr;
}
