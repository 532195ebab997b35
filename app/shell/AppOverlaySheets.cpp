#include "app/shell/AppOverlaySheets.h"

#include "views/web/WebOverlayView.h"

QWidget *AppOverlaySheets::webPage(const QUrl &url)
{
    return new WebOverlayView(url);
}
