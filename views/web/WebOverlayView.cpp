/*
 * Shows one address in an embedded web view that fills the widget.
 */
#include "views/web/WebOverlayView.h"

#include "views/web/ExternalWindowPage.h"

#include "platform/http/WebUrl.h"

#include <QVBoxLayout>
#include <QWebEngineView>

WebOverlayView::WebOverlayView(const QUrl &url, QWidget *parent)
    : QWidget(parent), url_(url), view_(new QWebEngineView)
{
    // Set before the load below, so that the first navigation already goes through
    // ExternalWindowPage.
    view_->setPage(new ExternalWindowPage(view_));
    connect(view_, &QWebEngineView::loadFinished, this, &WebOverlayView::loadFinished);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(view_);
    if (http::isWebURL(url_))
        view_->load(url_);
}
