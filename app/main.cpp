#include "service/ServiceOrigin.h"
#include "foundation/SettingsStore.h"
#include "session/AppearanceSetting.h"
#include "app/PelmoxMultiplatformApp.h"
#include "app/MainWindow.h"
#include "app/ShowcaseOpeningProbe.h"
#include "features/viewer/TourItemCard.h"
#include "scene/modules/TourModule.h"
#include "platform/diagnostics/DiagnosticsSource.h"
#include "platform/image/RemoteImageLoader.h"
#include "platform/instance/SingleInstance.h"
#include "platform/runtime/SideWork.h"
#include "platform/scene/render/LightingMapCache.h"
#include "platform/scene/render/ProgramBinaryCache.h"
#include "ui-kit/CaretRest.h"
#include "ui-kit/ColorScheme.h"
#include "resources/samples/GeneratedResources.h"
#include "ui-kit/KitApplicationStyle.h"
#include "ui-kit/PDFKitView.h"
#include "ui-kit/PreviewMode.h"
#include "ui-kit/Typography.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QUrl>

#include <cstdio>

namespace {

// Set to 1, the program prints how long it took to draw its first frame and quits.
constexpr const char *startupProbeVariable = "PELMOX_STARTUP_PROBE";
// Set to 1, the program opens the feed's first showcase once it has drawn its first frame and prints how
// long the showcase took to show its scene (ShowcaseOpeningProbe).
constexpr const char *showcaseProbeVariable = "PELMOX_SHOWCASE_PROBE";

// The link the program was started with: its first argument that reads as an absolute URL.
QString launchLink(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(u'-') && !QUrl(arguments[i]).scheme().isEmpty())
            return arguments[i];
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    // No Qt::AA_ShareOpenGLContexts: it would load the GL driver now. The context GL widgets and web pages
    // share is made when the first of them is.
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmox"));
    QApplication::setOrganizationName(QStringLiteral("Pelmox"));
    QApplication::setOrganizationDomain(QStringLiteral("pelmox.com"));
    QApplication::setApplicationVersion(QStringLiteral(PELMOX_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("pelmox"));
    // Modules loaded on first use (the in-app browser): beside the program in the build, in the library
    // folder once installed.
    QApplication::addLibraryPath(
        QDir(QApplication::applicationDirPath()).filePath(QStringLiteral(PELMOX_MODULE_FOLDER)));

    // One instance per user: a later launch hands its link to the running one and is done. A link too long to hand
    // over is no link of ours.
    const QString link = launchLink(QApplication::arguments());
    if (!SingleInstance::fits(link)) {
        std::fprintf(stderr, "Refused a link longer than %lld bytes.\n",
                     qlonglong(SingleInstance::maximumMessageBytes));
        return 2;
    }
    SingleInstance instance(QStringLiteral("pelmox"));
    if (instance.sendToRunningInstance(link))
        return 0;
    if (!instance.listen())
        std::fprintf(stderr, "Links from other launches will not arrive: %s\n", qPrintable(instance.errorString()));

    // The kit's look everywhere: its fonts, and no focus ring on any text field.
    QApplication::setStyle(new KitApplicationStyle);
    QApplication::setFont(typography::systemFont(TextStyle::body, FontDesign::standard));
    // The window composes itself through OpenGL on every change, a blinking caret's too: the caret rests.
    CaretRest caretRest;
    // Scene programs compiled once, and the lighting maps of environment images, are kept for later runs
    // in the application's cache folder.
    const QDir cache(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    scene::render::ProgramBinaryCache::setFolder(cache.filePath(QStringLiteral("programs")));
    scene::render::LightingMapCache::setFolder(cache.filePath(QStringLiteral("lighting")));
    appearance_setting::bind(ColorSchemeProvider::shared(), SettingsStore::shared());

    // Without a usable service origin the application still starts: service calls tell the user, and
    // this line tells whoever set it up. Preview mode asks no service.
    if (const auto origin = ServiceOrigin::resolve(SettingsStore::shared()); !origin.origin && !isPreviewMode())
        std::fprintf(stderr, "%s\n", qPrintable(origin.problem));

    // Preview mode shows the sample records with the pictures and documents generated for them, and asks
    // no server.
    if (isPreviewMode()) {
        const QString samples = generatedResource(QStringLiteral("samples/pictures"));
        imaging::RemoteImageLoader::shared().serveOnlyFrom(imaging::ImageCache(samples));
        PDFKitView::serveOnlyFrom(samples);
    }

    // The first frame shows the pictures' placeholders and no glows: side work waits for it, leaving the cores
    // to the frame.
    sidework::hold();
    PelmoxMultiplatformApp app(SettingsStore::shared(), DiagnosticsSource::platformSource());
    // The tour billboards show the viewer's stop cells.
    if (auto *tour = app.spatial().moduleAs<TourModule>(Spatial::Slot::tourModule))
        tour->setCardPainter(TourItemCard::painter());
    MainWindow window(app);
    window.resize(1280, 800);
    QObject::connect(&instance, &SingleInstance::messageReceived, &window, [&](const QString &message) {
        if (!message.isEmpty())
            app.handleIncomingURL(QUrl(message));
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    const bool probe = qEnvironmentVariable(startupProbeVariable) == u"1";
    ShowcaseOpeningProbe *showcaseProbe = qEnvironmentVariable(showcaseProbeVariable) == u"1"
                                              ? new ShowcaseOpeningProbe(window)
                                              : nullptr;
    QObject::connect(&window, &MainWindow::firstFrameDrawn, &app, [&] {
        sidework::release();
        if (probe) {
            std::printf("first frame after %.1f ms\n", double(sinceStart.nsecsElapsed()) / 1e6);
            std::fflush(stdout);
            QApplication::quit();
            return;
        }
        app.applicationDidFinishLaunching();
        if (showcaseProbe)
            showcaseProbe->start();
    });
    if (!link.isEmpty())
        app.handleIncomingURL(QUrl(link));
    window.show();
    return QApplication::exec();
}
