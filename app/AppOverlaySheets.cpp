#include "app/AppOverlaySheets.h"

#include "widgets/ShareActions.h"
#include "widgets/WebPagePlugin.h"

#include "platform/scene/render/GlobalShareContext.h"

#include <QCoreApplication>
#include <QPluginLoader>

namespace {

// The browser module, loaded on first use (later calls find it loaded), after the GL context its pages
// share. Null with `error` set when either cannot be had.
WebPagePlugin *browserModule(QString &error)
{
    if (!scene::render::ensureGlobalShareContext()) {
        error = QCoreApplication::translate("AppOverlaySheets", "OpenGL is not available.");
        return nullptr;
    }
    QPluginLoader loader(QString::fromLatin1(AppOverlaySheets::browserModuleName));
    auto *plugin = qobject_cast<WebPagePlugin *>(loader.instance());
    if (!plugin)
        error = loader.errorString();
    return plugin;
}

} // namespace

QWidget *AppOverlaySheets::webPage(const QUrl &url)
{
    QString error;
    if (WebPagePlugin *plugin = browserModule(error))
        return plugin->makePage(url, engine_);
    // Without the in-app browser the page still opens, in the system browser.
    const bool opened = share::openInBrowser(url);
    engine_.notify(NotificationItem{
        QCoreApplication::translate("AppOverlaySheets", "Page Not Opened"),
        opened
            ? QCoreApplication::translate("AppOverlaySheets", "The in-app browser is not available (%1). The page "
                                                              "opened in your web browser.")
                  .arg(error)
            : QCoreApplication::translate("AppOverlaySheets", "The in-app browser is not available (%1).").arg(error),
        QStringLiteral("exclamationmark.triangle.fill"),
        std::nullopt,
        NotificationItem::NotificationType::warning,
        {}});
    QMetaObject::invokeMethod(
        &engine_, [engine = &engine_] { engine->setOverlayView(nullptr); }, Qt::QueuedConnection);
    return nullptr;
}
