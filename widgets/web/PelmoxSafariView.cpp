/*
 * Assembles a browser for one URL from an engine view, a store around that view and the browser
 * widget that fills this one.
 */
#include "widgets/web/PelmoxSafariView.h"

#include "widgets/web/ExternalWindowPage.h"
#include "widgets/web/PelmoxWebView.h"
#include "widgets/web/WebEngineSandbox.h"
#include "widgets/web/WebViewStore.h"

#include <QVBoxLayout>
#include <QWebEngineView>

PelmoxSafariView::PelmoxSafariView(const QUrl &url, InterfaceEngine &engine, QWidget *parent)
    : QWidget(parent), url_(url)
{
    web_sandbox::prepare();
    auto *webView = new QWebEngineView;
    // The page is the view's child, so it is deleted with the view.
    webView->setPage(new ExternalWindowPage(webView));
    store_ = new WebViewStore(webView, this);
    browser_ = new PelmoxWebView(url_, *store_, engine);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(browser_);
}

#include "moc_PelmoxSafariView.cpp"
