#include "widgets/web/ExternalWindowPage.h"

#include "widgets/ShareActions.h"

#include "platform/http/WebUrl.h"

namespace {

// Stands in for a new window: its first navigation names the address, which goes to the system
// browser; then the page is gone.
class WindowRequestPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        share::openInBrowser(url);
        deleteLater();
        return false;
    }
};

} // namespace

QWebEnginePage *ExternalWindowPage::createWindow(WebWindowType)
{
    return new WindowRequestPage(profile(), this);
}

bool ExternalWindowPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // Frames may load what the page embeds; the page itself stays on the web. WebEngine's own error
    // pages are let through.
    if (!isMainFrame || http::isWebURL(url) || url.scheme() == u"about" || url.scheme() == u"chrome-error")
        return true;
    Q_EMIT navigationRefused(url);
    return false;
}

#include "moc_ExternalWindowPage.cpp"
