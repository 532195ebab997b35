#pragma once

#include <QtPlugin>

class InterfaceEngine;
class QUrl;
class QWidget;

// The in-app browser, loaded on first use from a module of its own ("pelmox-web"), so that the program
// starts without the web engine (which would make a GL context at start-up).
class WebPagePlugin {
public:
    virtual ~WebPagePlugin() = default;
    // The overlay's page for one http or https address.
    virtual QWidget *makePage(const QUrl &url, InterfaceEngine &engine) = 0;
};

#define PelmoxWebPagePlugin_iid "com.pelmox.WebPagePlugin/1"
Q_DECLARE_INTERFACE(WebPagePlugin, PelmoxWebPagePlugin_iid)
