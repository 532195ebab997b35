#include "widgets/WebPagePlugin.h"
#include "widgets/web/PelmoxSafariView.h"

#include <QObject>

// The browser module's entry point: makes the in-app browser's pages.
class PelmoxWebPlugin : public QObject, public WebPagePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PelmoxWebPagePlugin_iid)
    Q_INTERFACES(WebPagePlugin)
public:
    QWidget *makePage(const QUrl &url, InterfaceEngine &engine) override { return new PelmoxSafariView(url, engine); }
};

#include "PelmoxWebPlugin.moc"
