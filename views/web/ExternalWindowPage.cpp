#include "views/web/ExternalWindowPage.h"

#include "platform/http/WebUrl.h"

#include <QDesktopServices>

namespace {

// Stands in for a new window: its first navigation names the address, which goes to the system
// browser; then the page is gone.
class WindowRequestPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        ExternalWindowPage::openExternally(url);
        deleteLater();
        return false;
    }
};

} // namespace

bool ExternalWindowPage::openExternally(const QUrl &url)
{
    return http::isWebURL(url) && QDesktopServices::openUrl(url);
}

QWebEnginePage *ExternalWindowPage::createWindow(WebWindowType)
{
    return new WindowRequestPage(profile(), this);
}

bool ExternalWindowPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // Frames may load what the page embeds; the page itself stays on the web.
    return !isMainFrame || http::isWebURL(url) || url.scheme() == u"about";
}
