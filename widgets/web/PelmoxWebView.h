#pragma once

#include <QUrl>
#include <QWidget>

class InterfaceEngine;
class KitButton;
class QLabel;
class WebViewStore;

// The browser: the store's web page under a floating toolbar (close, back, forward, title). The page
// loads its address once, when first shown; only http and https load, and the user is told when a
// page is refused. Close empties the engine's overlay.
class PelmoxWebView : public QWidget {
    Q_OBJECT
public:
    PelmoxWebView(const QUrl &url, WebViewStore &store, InterfaceEngine &engine, QWidget *parent = nullptr);

    KitButton *closeButton() const { return close_; }
    KitButton *backButton() const { return back_; }
    KitButton *forwardButton() const { return forward_; }
    QLabel *titleLabel() const { return title_; }
    QWidget *toolbar() const { return toolbar_; }

    // The page's background: white in the light scheme, black in the dark one.
    static QColor background(bool dark);
    // The page's title as shown: empty when the page has none.
    static QString pageTitle(const QString &title, const QUrl &url);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void tellRefused(const QUrl &url);
    void applyScheme();
    void placeLayers();

    QUrl url_;
    WebViewStore &store_;
    InterfaceEngine &engine_;
    QWidget *toolbar_;
    KitButton *close_;
    KitButton *back_;
    KitButton *forward_;
    QLabel *title_;
    bool loaded_ = false;
};
