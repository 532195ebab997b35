#pragma once

#include <QUrl>
#include <QWidget>

class QWebEngineView;

// The in-app browser page for one http or https address. The web engine starts with the first of
// these views, never before. Windows the page opens go to the system browser.
class WebOverlayView : public QWidget {
    Q_OBJECT
public:
    // An address other than http or https loads nothing.
    explicit WebOverlayView(const QUrl &url, QWidget *parent = nullptr);

    QUrl url() const { return url_; }
    QWebEngineView *webView() const { return view_; }

Q_SIGNALS:
    void loadFinished(bool ok);

private:
    QUrl url_;
    QWebEngineView *view_;
};
