/*
 * Gives webPage() a default, so an implementation without web content need not override it.
 */
#include "widgets/overlay/OverlaySheets.h"

QWidget *OverlaySheets::webPage(const QUrl &)
{
    return nullptr;
}
