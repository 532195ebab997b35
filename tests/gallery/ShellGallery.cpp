// Not a test: renders the main window in preview mode (each tab, the upload panel, the PDF and web
// overlays) in the light and dark schemes to PNG files for a person to look at. Run it under
// xvfb-run: the web overlay and the window are read back from the screen.
#include "GalleryApp.h"
#include "GallerySchemes.h"

#include "tests/service/account/MemorySecretStore.h"
#include "tests/support/QtWait.h"
#include "tests/support/TestService.h"
#include "tests/support/TileFixtures.h"
#include "features/discovery/GeoSearchResultsView.h"

#include "app/PelmoxMultiplatformApp.h"
#include "session/Uploader.h"
#include "widgets/media/OrvMediaMain.h"
#include "app/ContentView.h"
#include "app/MainWindow.h"
#include "widgets/overlay/DocumentOverlay.h"
#include "widgets/overlay/OrvMain.h"
#include "foundation/SettingsStore.h"
#include "ui-kit/ColorScheme.h"
#include "ui-kit/PDFKitView.h"

#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QTemporaryDir>

namespace {

// The painter is declared after the writer and so is destroyed first, which finishes the document
// before the writer goes. The file is complete when this returns.
void writeBrochure(const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch one painter unit is one point, so the rectangles below are measured in
    // points.
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont title = painter.font();
    title.setPointSize(28);
    painter.setFont(title);
    painter.drawText(QRect(60, 80, 480, 60), QStringLiteral("Harbour Loft"));
    QFont body = painter.font();
    body.setPointSize(13);
    painter.setFont(body);
    painter.drawText(QRect(60, 160, 480, 400), Qt::TextWordWrap,
                     QStringLiteral("Three rooms over the old harbour: an open kitchen, a reading corner under the "
                                    "skylight and a bedroom facing the water. 118 square metres, oak floors, "
                                    "restored steel windows."));
    painter.fillRect(QRect(60, 330, 480, 240), QColor(205, 196, 182));
}

} // namespace

// Starts one local service for the whole run, then builds a fresh application and window per
// scheme and drives them through tabs, uploads, PDF and web page.
int main(int argc, char **argv)
{
    // Set before any application object exists, so that code reading it during construction
    // already finds it.
    qputenv("PELMOX_PREVIEW", "1");
    GalleryApp gallery(argc, argv);
    // The browser module, loaded as the program loads it.
    QCoreApplication::addLibraryPath(QStringLiteral(PELMOX_MODULE_BUILD_FOLDER));

    TestService service;
    TestService::Reply page = TestService::Reply::json(
        "<html><head><title>Harbour Loft</title><style>body{font-family:sans-serif;margin:48px;background:#f7f4ef;"
        "color:#222}h1{font-weight:300}</style></head><body><h1>Harbour Loft</h1><p>Three rooms over the old "
        "harbour, 118 m&sup2;.</p><p><a href='#'>Book a visit</a></p></body></html>");
    // Replaces the JSON content type that json() set, so that the browser renders the page as
    // HTML.
    page.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    service.on("GET", "/loft.html", page);
    QTemporaryDir dir;
    const QString brochure = dir.filePath(QStringLiteral("brochure.pdf"));
    writeBrochure(brochure);
    // Settings live in the temporary folder, so a run neither reads nor changes the user's own
    // file.
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    // The upload jobs ask this service for their slots.
    settings.setValue(QStringLiteral("service/baseURL"), service.baseURL().toStdString());
    // The map tab shows stub tiles of the local service.
    serveTilesAround(service, GeoSearchResultsView::startRegion.center, 0, 6, 4);
    // The tile template goes into the shared store and not into the settings object handed to the
    // application.
    SettingsStore::shared().setValue(QString::fromLatin1(geo::MapSettings::tileURLTemplateKey),
                                     testMapSettings(service).tileURLTemplate.toStdString());
    MemorySecretStore secrets;

    for (const ColorScheme scheme : galleryColorSchemes) {
        // Comes before the application and window are built, so they start out in the right
        // scheme.
        useColorScheme(scheme);
        const QString schemeName = colorSchemeName(scheme);
        // Declared before the window that refers to it, so the window is destroyed first. A new
        // pair per scheme keeps the uploads and overlays of one round out of the next.
        PelmoxMultiplatformApp app(settings, nullptr, &secrets);
        MainWindow window(app);
        window.resize(1280, 800);
        window.show();
        require(QTest::qWaitForWindowExposed(&window), "showing the window");
        // Waits, reads the window's pixels and saves them under the given name and the scheme's
        // name; shot("home") writes a file starting with shell-home-.
        auto shot = [&](const char *name) {
            QTest::qWait(700); // springs settle
            const QPixmap pixels = windowShot(window);
            pixels.save(
                gallery.folder().filePath(QStringLiteral("shell-%1-%2.png").arg(QLatin1String(name), schemeName)));
        };
        using engine::BaseViewMode;
        using engine::MainViewMode;
        const std::pair<MainViewMode, const char *> tabs[] = {
            {MainViewMode::curation, "home"}, {MainViewMode::map, "map"}, {MainViewMode::personal, "profile"}};
        for (const auto &[tab, tabName] : tabs) {
            app.engine().setBaseViewMode(BaseViewMode::main(tab));
            shot(tabName);
        }
        // Back to the home tab, so that the overlays below are shown over the same page in both
        // schemes.
        app.engine().setBaseViewMode(BaseViewMode::main(MainViewMode::curation));

        // Three uploads in flight (one failed), shown by the uploads overlay while their batch runs: the service
        // holds the slot requests back until the shots are taken.
        TestService::Reply held = TestService::Reply::json("{}", 500);
        // The delay has to outlast the picture: 500 ms of waiting below plus 700 ms in shot()
        // makes 1200 ms, which leaves about 1300 ms of the 2500 for the rows to appear. The reply
        // then carries status 500, so nothing is really uploaded.
        held.delay = std::chrono::milliseconds(2500);
        service.on("POST", "/media", held);
        // The list keeps shared pointers to the jobs, so their progress can still be set after
        // they are handed to the network.
        Network::Uploads uploads;
        for (const char *name : {"living-room.jpg", "harbour-loft.pelmoxmodel", "floor-plan.pdf"})
            uploads.push_back(std::make_shared<Uploader>(MediaType::imageUpload, QString::fromLatin1(name),
                                                         std::nullopt, UploadSource::bytes(QByteArray(1024, 'x')),
                                                         QStringLiteral("PUT"), QStringLiteral("public-read"),
                                                         QString::fromLatin1(name), std::nullopt, app.network()));
        bool uploaded = false;
        // The callback writes to a local of this loop round, so the round has to last until the
        // batch has ended.
        app.network().startUploads(uploads, [&](Network::Uploads) { uploaded = true; });
        OrvMediaMain *overlay = window.contentView()->uploadsOverlay();
        // The rows must exist before progress is set, so that all three are on show in the
        // picture.
        waitFor([&] { return overlay->batch() && overlay->rows().size() == 3; });
        // Progress is set by hand while the requests are held back: the photo at 42 percent, the
        // model at 87.5 percent and the floor plan failed.
        uploads[0]->setProgress(0.42);
        uploads[1]->setProgress(0.875);
        uploads[2]->setProgress(TransferJob::failedProgress);
        QTest::qWait(500); // the ease-in growth
        shot("upload-panel");
        // Waits for the batch to end and for the overlay to hide, so that the panel does not show
        // in the PDF picture.
        waitFor([&] { return uploaded && !overlay->isVisible(); }, 10000);

        app.engine().setOverlayView(
            std::make_shared<OverlayViewMode>(OverlayViewMode::Kind::pdf, QUrl::fromLocalFile(brochure)));
        // The reference belongs to the window and serves both the PDF and the web step.
        DocumentOverlay &document = window.rootOverlay()->documentOverlay();
        // A page count above zero shows that the document has been read; the view alone may exist
        // earlier.
        waitFor([&] { return document.pdfView() && document.pdfView()->pageCount() > 0; });
        shot("pdf");

        app.engine().setOverlayView(std::make_shared<OverlayViewMode>(
            OverlayViewMode::Kind::website, QUrl(service.baseURL() + QStringLiteral("/loft.html"))));
        waitFor(
            [&] {
                // The page may not exist yet; the empty list then makes the check return false and
                // the wait tries again. The web view is found by class name and its title read as
                // a property, so this code needs no web engine header.
                QWidget *page = document.webPage();
                for (auto *child : page ? page->findChildren<QWidget *>() : QList<QWidget *>{})
                    if (child->inherits("QWebEngineView"))
                        return child->property("title").toString() == QStringLiteral("Harbour Loft");
                return false;
            },
            60000);
        QTest::qWait(500); // the page's first paint
        shot("web");
        // Clears the web overlay before the window and the application are torn down.
        app.engine().setOverlayView(nullptr);
    }
    return 0;
}
