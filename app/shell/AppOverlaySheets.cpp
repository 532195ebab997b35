#include "app/shell/AppOverlaySheets.h"

#include "views/web/PelmoxSafariView.h"

QWidget *AppOverlaySheets::webPage(const QUrl &url)
{
    return new PelmoxSafariView(url, engine_);
}
