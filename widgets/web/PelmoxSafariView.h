#pragma once

#include <QUrl>
#include <QWidget>

class InterfaceEngine;
class PelmoxWebView;
class WebViewStore;

// The overlay's page for one web address: one web view and its store, kept while the page is shown,
// and the browser over them. The web engine starts with the first of these pages, never before.
// Windows the page opens go to the system browser.
class PelmoxSafariView : public QWidget {
    Q_OBJECT
public:
    PelmoxSafariView(const QUrl &url, InterfaceEngine &engine, QWidget *parent = nullptr);

    const QUrl &url() const { return url_; }
    WebViewStore &store() const { return *store_; }
    PelmoxWebView *browser() const { return browser_; }

private:
    QUrl url_;
    WebViewStore *store_;
    PelmoxWebView *browser_;
};
