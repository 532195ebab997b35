/*
 * Follows one web view at a time and turns its many signals into a single one for listeners. The
 * constructor and later swaps both go through setWebView, which drops the old view and lets
 * observe connect the new one. A single-shot timer runs alongside each load.
 */
#include "widgets/web/WebViewStore.h"

#include "platform/runtime/ConsoleLog.h"

#include <QAction>
#include <QTimer>
#include <QWebEngineView>

WebViewStore::WebViewStore(QWebEngineView *webView, QObject *parent) : QObject(parent), loadTimer_(new QTimer(this))
{
    loadTimer_->setSingleShot(true);
    setWebView(webView);
}

WebViewStore::~WebViewStore()
{
    consoleLine(QStringLiteral("Deinit"));
    for (const auto &observer : std::as_const(observers_))
        disconnect(observer);
    delete webView_;
}

void WebViewStore::setWebView(QWebEngineView *webView)
{
    // Without this return, passing the current view again would delete it and then keep using it.
    if (webView == webView_)
        return;
    // Signals sent while the old view is being deleted no longer reach this store.
    for (const auto &observer : std::as_const(observers_))
        disconnect(observer);
    observers_.clear();
    loadTimer_->stop();
    delete webView_;
    webView_ = webView;
    observe();
    Q_EMIT changed();
}

void WebViewStore::observe()
{
    if (!webView_)
        return;
    const auto announce = [this] { Q_EMIT changed(); };
    QWebEnginePage *page = webView_->page();
    observers_ = {
        connect(webView_, &QWebEngineView::titleChanged, this, announce),
        connect(webView_, &QWebEngineView::urlChanged, this, announce),
        connect(webView_, &QWebEngineView::loadProgress, this, announce),
        connect(webView_, &QWebEngineView::loadStarted, this,
                [this] {
                    // The timeout is read at each start, so a new value counts from the next load.
                    loadTimer_->start(loadTimeout_);
                    Q_EMIT changed();
                }),
        connect(webView_, &QWebEngineView::loadFinished, this,
                [this] {
                    loadTimer_->stop();
                    Q_EMIT changed();
                }),
        connect(page->action(QWebEnginePage::Back), &QAction::changed, this, announce),
        connect(page->action(QWebEnginePage::Forward), &QAction::changed, this, announce),
        connect(loadTimer_, &QTimer::timeout, webView_, &QWebEngineView::stop),
    };
}

#include "moc_WebViewStore.cpp"
