// The path a visitor takes through the application: signed in from the stored token, the home feed, a
// showcase card, its package downloaded, unpacked and drawn, a tour stop, and a snapshot of the view;
// online against the local service, and offline in preview mode on the same sample, which must look the same.
#include "tests/app/ShellWindowFixture.h"
#include "tests/support/FileDialogs.h"

#include "features/discovery/ShowcaseCell.h"
#include "features/SpatialView.h"
#include "features/viewer/DrawerView.h"
#include "features/viewer/ShowcaseView.h"
#include "features/viewer/TourDrawerView.h"
#include "features/viewer/TourItemCell.h"

#include "scene/modules/EnvironmentModule.h"

#include "widgets/media/IndicatorBar.h"
#include "foundation/coding/JsonCoding.h"
#include "platform/archive/ZipWriter.h"
#include "platform/http/HttpTransport.h"
#include "platform/image/ImageCache.h"
#include "platform/scene/Node.h"
#include "platform/scene/render/SceneView.h"
#include "resources/samples/SampleRecord.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QNetworkReply>

#include <glm/gtc/quaternion.hpp>

namespace {

constexpr const char *feedShowcaseIDs[] = {"0F9E8D7C-6B5A-4938-A271-605F4E3D2C1B",
                                           "5D4C3B2A-1908-4F7E-8D6C-5B4A39281706",
                                           "9A8B7C6D-5E4F-4031-9213-243546576879"};

// The share of pixels whose channels differ by more than 24 between two frames of one size.
double differing(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24
                || std::abs(qBlue(p) - qBlue(q)) > 24)
                ++count;
        }
    return double(count) / (x.width() * x.height());
}

// Distinct colours in a frame, coarsely: an empty scene has one or two.
int colours(const QImage &frame)
{
    QSet<QRgb> seen;
    const QImage small = frame.scaled(64, 40).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            seen.insert(small.pixel(x, y) & 0xf0f0f0);
    return int(seen.size());
}

// Every address the application's transport asked, wherever it pointed.
struct TransportLog {
    TransportLog()
    {
        QObject::connect(&http::Transport::manager(), &QNetworkAccessManager::finished, &context,
                         [this](QNetworkReply *reply) { addresses.push_back(reply->url()); });
    }

    bool allLocal() const
    {
        return std::all_of(addresses.begin(), addresses.end(),
                           [](const QUrl &url) { return url.host() == QLatin1String("127.0.0.1"); });
    }

    QObject context;
    std::vector<QUrl> addresses;
};

struct Frames {
    QImage loaded;
    QImage atSecondStop;
    QImage directAtSecond;
    QImage directAtFirst;
};

} // namespace

class ViewerScenario : public ShellWindowFixture {
protected:
    ShowcaseView *screen() const { return qobject_cast<ShowcaseView *>(content().navigationStack()->screen()); }

    // The sample loft, zipped as a model package, and the sample showcase pointing at it.
    void servePackage()
    {
        const QString package = dir.filePath(QStringLiteral("loft.pelmoxmodel"));
        ASSERT_FALSE(archive::ZipWriter(package).writeFolder(generatedResource(QStringLiteral("samples/loft"))));
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TestService::Reply reply;
        reply.body = file.readAll().toStdString();
        reply.headers = {{"Content-Type", "application/zip"}};
        // In slices, so that the progress row shows while it downloads.
        service.on("GET", "/files/loft.pelmoxmodel",
                   reply.paced(reply.body.size() / 8 + 1, std::chrono::milliseconds(150)));
        std::optional<Showcase::Global> sample = sampleRecord<Showcase::Global>(QStringLiteral("ShowcaseResponse"));
        ASSERT_TRUE(sample);
        sample->micro.modelURL = service.url(QStringLiteral("/files/loft.pelmoxmodel")).toString().toStdString();
        // A stop of the sample names a sky on the content host: the local service serves the pictures that
        // preview mode takes from the generated samples, under the same paths.
        for (TourItem &stop : sample->tour)
            for (std::optional<std::string> *sky :
                 {&stop.skyboxBackgroundImageURL, &stop.skyboxLightingEnvironmentImageURL})
                if (*sky)
                    *sky = serveSample(QUrl(QString::fromStdString(**sky))).toString().toStdString();
        // Whichever card of the sample feed is clicked opens the sample.
        for (const char *id : feedShowcaseIDs)
            service.on("GET", std::string("/showcase/") + id,
                       TestService::Reply::json(json_coding::encodeString(*sample)));
    }

    // The generated sample file of a content address, served by the local service under its path.
    QUrl serveSample(const QUrl &address)
    {
        QFile file(QDir(generatedResource(QStringLiteral("samples/pictures")))
                       .filePath(imaging::ImageCache::fileName(address)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << address.toString().toStdString();
        TestService::Reply reply;
        reply.body = file.readAll().toStdString();
        reply.headers = {{"Content-Type", "application/octet-stream"}};
        service.on("GET", address.path().toStdString(), reply);
        return service.url(address.path());
    }

    scene::render::SceneView &sceneView() const { return *screen()->spatialView()->sceneView(); }

    QImage frame() const
    {
        drainMainThread();
        return sceneView().snapshot();
    }

    // The view once what follows a move (the stop's sky and lens, exposure) has been applied: two
    // frames in a row alike.
    QImage settledFrame() const
    {
        QImage last = frame();
        QImage next;
        EXPECT_TRUE(waitFor(
            [&] {
                next = frame();
                const bool settled = differing(next, last) < 0.002;
                last = next;
                return settled;
            },
            30000));
        return next;
    }

    // Puts the eye at the stop's pose at once, without the tour's flight.
    void placeEye(const TourItem &stop) const
    {
        const scene::Node::Ptr eye = sceneView().pointOfView();
        eye->setWorldPosition({stop.camPosition.x, stop.camPosition.y, stop.camPosition.z});
        eye->setWorldOrientation(glm::quat(float(stop.camOrientation.w), float(stop.camOrientation.x),
                                           float(stop.camOrientation.y), float(stop.camOrientation.z)));
    }

    // From the home feed to the second tour stop and its snapshot file.
    Frames visit(bool expectDownload)
    {
        Frames frames;
        ShowcaseCell *card = nullptr;
        EXPECT_TRUE(waitFor(
            [&] {
                const auto cells = mainView().findChildren<ShowcaseCell *>();
                card = cells.isEmpty() ? nullptr : cells.front();
                return card && card->isVisible();
            },
            30000));
        if (!card)
            return frames;
        card->click();
        // The record's request and the screen's making share the machine with the rest of the gl label.
        EXPECT_TRUE(waitFor([&] { return screen() != nullptr; }, 30000));
        if (!screen())
            return frames;
        bool progressSeen = false;
        EXPECT_TRUE(waitFor(
            [&] {
                progressSeen = progressSeen || screen()->drawer().progressRow().isVisible();
                return app->spatial().boundingBox().has_value() && !screen()->showsLoadingIndicator();
            },
            60000));
        EXPECT_EQ(progressSeen, expectDownload);
        EXPECT_FALSE(screen()->drawer().progressRow().isVisible());
        frames.loaded = frame();
        // The sky the tour names goes up after the default one: the frames are compared under it.
        const auto *environment = app->spatial().moduleAs<EnvironmentModule>(Spatial::Slot::environment);
        EXPECT_TRUE(environment
                    && waitFor(
                        [&] {
                            return environment->activeSkyboxBackgroundImageURL()
                                   && environment->activeSkyboxLightingEnvironmentImageURL();
                        },
                        30000));

        // The tour tab, then the second stop's cell.
        DrawerView &drawer = screen()->drawer();
        for (const auto &tab : drawer.tabs())
            if (tab.mode == Spatial::Mode::tour)
                tab.button->click();
        EXPECT_TRUE(waitFor([&] { return qobject_cast<TourDrawerView *>(drawer.page()); }));
        auto *tour = qobject_cast<TourDrawerView *>(drawer.page());
        if (!tour)
            return frames;
        EXPECT_TRUE(waitFor([&] { return tour->cell(1) != nullptr; }));
        const TourItem second = tour->cell(1)->tourItem();
        const TourItem first = tour->cell(0)->tourItem();
        QTest::mouseClick(tour->cell(1), Qt::LeftButton);
        EXPECT_EQ(tour->headerTitle(), QString::fromStdString(second.title));
        // The flight ends at the stop's pose.
        const glm::vec3 target(second.camPosition.x, second.camPosition.y, second.camPosition.z);
        EXPECT_TRUE(
            waitFor([&] { return glm::distance(sceneView().pointOfView()->worldPosition(), target) < 1e-3f; }, 30000));
        frames.atSecondStop = settledFrame();

        // Snapshot into a folder the test picks.
        snapshotFolder = std::make_unique<QTemporaryDir>();
        QAction *capture = nullptr;
        for (QAction *menu : window->menuBar()->actions())
            for (QAction *action : menu->menu() ? menu->menu()->actions() : QList<QAction *>{})
                if (action->text() == QStringLiteral("Capture Snapshot..."))
                    capture = action;
        EXPECT_TRUE(capture);
        if (capture) {
            capture->trigger();
            EXPECT_TRUE(waitFor([&] { return !openFileDialogs().isEmpty(); }));
            if (QFileDialog *dialog = openFileDialogs().value(0)) {
                dialog->selectFile(snapshotFolder->path());
                static_cast<QDialog *>(dialog)->accept();
            }
            EXPECT_TRUE(waitFor([&] { return !QDir(snapshotFolder->path()).entryList(QDir::Files).isEmpty(); }));
        }

        placeEye(first);
        frames.directAtFirst = settledFrame();
        placeEye(second);
        frames.directAtSecond = settledFrame();
        return frames;
    }

    void expectGoodFrames(const Frames &frames)
    {
        EXPECT_GT(colours(frames.loaded), 8) << "the loft is drawn";
        EXPECT_LT(differing(frames.atSecondStop, frames.directAtSecond), 0.02) << "the flight ends at the stop";
        EXPECT_GT(differing(frames.atSecondStop, frames.directAtFirst), 0.1) << "the stops look different";
        ASSERT_TRUE(snapshotFolder) << "the visit ended before its snapshot";
        const QStringList files = QDir(snapshotFolder->path()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files.front().endsWith(QStringLiteral(".jpeg")));
        const QImage saved(QDir(snapshotFolder->path()).filePath(files.front()));
        ASSERT_FALSE(saved.isNull());
        EXPECT_LT(differing(saved.scaled(frames.atSecondStop.size()), frames.atSecondStop), 0.1)
            << "the snapshot is the view";
    }

    std::unique_ptr<QTemporaryDir> snapshotFolder;
    QTemporaryDir dir;
};

// Online against the local service, then offline in preview mode on the same sample: the same pixels with no
// request at all.
TEST_F(ViewerScenario, FromTheHomeFeedToASnapshotAtASecondTourStopOnlineAndOffline)
{
    TransportLog transport;
    storeToken();
    service.on("GET", "/v1/auth/token", TestService::Reply::json(signedInUser()));
    service.on("GET", "/curation", TestService::Reply::json(feedJSON()));
    servePackage();
    openWindow();
    const Frames online = visit(true);
    expectGoodFrames(online);

    std::vector<std::string> log;
    for (const auto &request : service.requests())
        if (request.path != "/v1/notify/update")
            log.push_back(request.method + " " + request.path);
    const auto opened = std::find_if(log.begin(), log.end(),
                                     [](const std::string &line) { return line.starts_with("GET /showcase/"); });
    ASSERT_NE(opened, log.end());
    const std::vector<std::string> journey = {"GET /v1/auth/token", "GET /curation", *opened,
                                              "GET /files/loft.pelmoxmodel"};
    // The journey's requests in order; the scene's catalogue requests and the tour's sky may fall between them.
    std::size_t next = 0;
    for (const std::string &line : log)
        if (next < journey.size() && line == journey[next])
            ++next;
    EXPECT_EQ(next, journey.size()) << testing::PrintToString(log);
    for (const std::string &line : log)
        EXPECT_TRUE(std::find(journey.begin(), journey.end(), line) != journey.end() || line.starts_with("GET /assets/")
                    || line.starts_with("GET /furniture") || line.starts_with("GET /materials"))
            << "unexpected request " << line;
    EXPECT_TRUE(std::find(log.begin(), log.end(), "GET /assets/skyboxes/clear-noon/lighting.hdr") != log.end())
        << "the tour's sky is fetched";

    window.reset();
    app.reset();
    ASSERT_TRUE(waitForIdleTransport());
    EXPECT_TRUE(transport.allLocal());
    transport.addresses.clear();
    service.clearLog();

    qputenv("PELMOX_PREVIEW", "1");
    makeApp();
    openWindow();
    const Frames offline = visit(false);
    qunsetenv("PELMOX_PREVIEW");
    expectGoodFrames(offline);
    EXPECT_LT(differing(offline.atSecondStop, online.atSecondStop), 0.02) << "the same view at the second stop";
    EXPECT_LT(differing(offline.directAtFirst, online.directAtFirst), 0.02) << "the same view at the first stop";
    window.reset();
    app.reset();
    ASSERT_TRUE(waitForIdleTransport());
    EXPECT_EQ(service.requestCount(), 0u);
    EXPECT_TRUE(transport.addresses.empty()) << transport.addresses.front().toString().toStdString();
}
