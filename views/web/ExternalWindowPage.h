#pragma once

#include <QWebEnginePage>

// A page that hands every window a web page opens (links with a target, window.open) to the system
// browser instead of opening it in the application. Addresses other than http and https go nowhere.
class ExternalWindowPage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

    // Opens url in the system browser when it is http or https; true when it was handed over.
    static bool openExternally(const QUrl &url);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};
