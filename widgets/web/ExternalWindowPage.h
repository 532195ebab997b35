#pragma once

#include <QWebEnginePage>

// A page that stays on the web: the main frame loads only http and https (anything else is refused
// and reported), and every window the page opens (links with a target, window.open) goes to the
// system browser instead of the application.
class ExternalWindowPage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

Q_SIGNALS:
    // The main frame was asked to load an address that is not http or https.
    void navigationRefused(const QUrl &url);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};
