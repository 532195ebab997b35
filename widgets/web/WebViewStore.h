#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWebEngineView>

#include <chrono>

class QTimer;

// Owns one web view and announces its navigation state: one changed() per change of its title,
// address, loading, progress or history. A load still running after loadTimeout is stopped.
class WebViewStore : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultLoadTimeout{60000};

    // Takes the view over.
    explicit WebViewStore(QWebEngineView *webView, QObject *parent = nullptr);
    // Prints "Deinit".
    ~WebViewStore() override;

    QWebEngineView *webView() const { return webView_; }
    // Observes the new view instead, taking it over; the old one is deleted.
    void setWebView(QWebEngineView *webView);

    void setLoadTimeout(std::chrono::milliseconds timeout) { loadTimeout_ = timeout; }

Q_SIGNALS:
    void changed();

private:
    void observe();

    QPointer<QWebEngineView> webView_;
    QList<QMetaObject::Connection> observers_;
    std::chrono::milliseconds loadTimeout_ = defaultLoadTimeout;
    QTimer *loadTimer_;
};
