// Not a test: renders the showcase screen of the main window in preview mode (the sample showcase on the
// sample loft) at 1280 x 800: drawer closed, tall and short, the information page and its PDF page, the
// tour page with a current stop, the share sheet and the share menu, in the light and dark schemes, to PNG
// files for a person to look at. Needs a display with OpenGL (run under xvfb-run).
#include "GalleryApp.h"
#include "GallerySchemes.h"

#include "tests/service/account/MemorySecretStore.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"

#include "features/viewer/DrawerView.h"
#include "features/viewer/ShowcaseDrawerView.h"
#include "features/viewer/ShowcasePdfView.h"
#include "features/viewer/ShowcaseView.h"

#include "app/PelmoxMultiplatformApp.h"
#include "app/ContentView.h"
#include "app/MainWindow.h"
#include "app/NavigationStackView.h"
#include "foundation/SettingsStore.h"
#include "platform/image/RemoteImageLoader.h"
#include "platform/map/MapSettings.h"
#include "resources/samples/GeneratedResources.h"

#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    qputenv("PELMOX_PREVIEW", "1");
    GalleryApp gallery(argc, argv);
    TestService service;
    service.on("GET", "/files/floor-plan.pdf", TestService::Reply::fixture("brochure.pdf"));
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    // The share link names the service; preview mode sends it nothing.
    settings.setValue(QStringLiteral("service/baseURL"), std::string("https://api.pelmox.com"));
    SettingsStore::shared().setValue(QString::fromLatin1(geo::MapSettings::tileURLTemplateKey),
                                     (service.baseURL() + QStringLiteral("/tiles/{z}/{x}/{y}.png")).toStdString());
    imaging::RemoteImageLoader::shared().serveOnlyFrom(
        imaging::ImageCache(generatedResource(QStringLiteral("samples/pictures"))));
    MemorySecretStore secrets;

    for (const ColorScheme scheme : galleryColorSchemes) {
        useColorScheme(scheme);
        PelmoxMultiplatformApp app(settings, nullptr, &secrets);
        MainWindow window(app);
        window.resize(1280, 800);
        window.show();
        require(QTest::qWaitForWindowExposed(&window), "showing the window");
        // The whole screen area of the window: sheets and menus are windows of their own.
        auto shot = [&](const char *name) {
            QTest::qWait(700); // springs settle
            const QRect frame = window.geometry();
            const QPixmap pixels = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
            pixels.save(
                gallery.folder().filePath(QStringLiteral("viewer-%1").arg(QLatin1String(name)) + schemeSuffix(scheme)));
        };

        app.network().fetchShowcase(*Uuid::parse("0F9E8D7C-6B5A-4938-A271-605F4E3D2C1B"));
        ShowcaseView *screen = nullptr;
        waitFor(
            [&] { return (screen = qobject_cast<ShowcaseView *>(window.contentView()->navigationStack()->screen())); });
        waitFor([&] { return !screen->showsLoadingIndicator(); }, 60000);
        // The sample's PDF from the local service.
        const auto *page = app.engine().navigationViewMode();
        const auto loader = std::get<engine::NavigationViewMode::ShowcaseView>(page->page()).loader;
        Showcase::Global record = *loader->value();
        record.micro.pdfURL = service.url(QStringLiteral("/files/floor-plan.pdf")).toString().toStdString();
        loader->setValue(record);
        shot("drawer-closed");

        Spatial &spatial = app.spatial();
        spatial.setMode(Spatial::Mode::showcase);
        waitFor([&] { return qobject_cast<ShowcaseDrawerView *>(screen->drawer().page()); });
        auto *information = qobject_cast<ShowcaseDrawerView *>(screen->drawer().page());
        waitFor([&] {
            return information->pdfCard() && information->pdfCard()->state() != ShowcasePdfView::State::loading;
        });
        shot("showcase-tall");
        spatial.setDrawerMode(BottomSheetMode::short_);
        shot("showcase-short");
        spatial.setDrawerMode(BottomSheetMode::tall);
        information->setMode(ShowcaseDrawerView::Mode::pdf);
        waitFor([&] { return information->pdfPage()->state() != ShowcasePdfView::State::loading; });
        shot("showcase-pdf");
        information->setMode(ShowcaseDrawerView::Mode::meta);

        information->toggleShareSheet();
        shot("share-sheet");
        information->toggleShareSheet();
        QTest::qWait(300);

        app.engine().share(
            {ShareURL{QUrl(QStringLiteral("https://api.pelmox.com/showcase/0F9E8D7C-6B5A-4938-A271-605F4E3D2C1B"))}});
        waitFor([&] { return window.contentView()->shareMenu() != nullptr; });
        shot("share-menu");
        window.contentView()->shareMenu()->close();

        spatial.setMode(Spatial::Mode::tour);
        spatial.event().send(SpatialEventBridge::GoToTourItem{spatial.tour()->at(1)});
        QTest::qWait(2500); // the camera's flight
        shot("tour");
        app.engine().setNavigationView(nullptr);
        QTest::qWait(300);
    }
    return 0;
}
