#pragma once

#include "session/Engine.h"
#include "widgets/sheets/ClientOverlaySheets.h"

// The root overlay's sheets for the application, with the in-app browser as its web page.
class AppOverlaySheets : public ClientOverlaySheets<Network> {
public:
    // The browser module's name, looked up in the application's library paths.
    static constexpr const char *browserModuleName = "pelmox-web";

    AppOverlaySheets(Network &network, Engine &engine) : ClientOverlaySheets(network, engine), engine_(engine) {}

    QWidget *webPage(const QUrl &url) override;

private:
    Engine &engine_;
};
