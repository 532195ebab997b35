#include "scene/modules/EnvironmentModule.h"

#include "HubDoubles.h"

#include "session/Downloader.h"

#include "scene/Spatial.h"
#include "scene/Sun.h"

#include "platform/scene/Light.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"

#include "tests/support/ManualScheduler.h"
#include "tests/support/QtWait.h"
#include "tests/support/RecordingModule.h"
#include "tests/support/TestService.h"
#include "tests/support/TransportIdle.h"
#include "tests/support/WriteFile.h"
#include "tests/support/EncodedImage.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

using E = SpatialEventBridge;

QByteArray png(QColor colour)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(colour);
    return encodedImage(image);
}

// A flat 4 x 2 Radiance HDR image of one colour (each channel 0.5 * 2^(exponent - 128)).
QByteArray hdr()
{
    QByteArray bytes = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 4\n";
    for (int i = 0; i < 8; ++i)
        bytes += QByteArray("\x80\x40\x20\x82", 4);
    return bytes;
}

TestService::Reply body(const QByteArray &bytes)
{
    TestService::Reply reply;
    reply.body = bytes.toStdString();
    return reply;
}

const QColor grid(128, 128, 128), dawn(250, 150, 60), served(20, 200, 40), servedLight(200, 20, 180);

// The colour a scene slot shows (its image's first pixel), or an invalid colour without an image.
QColor shown(const scene::MaterialProperty &property)
{
    const QImage *image = std::get_if<QImage>(&property.contents);
    return image && !image->isNull() ? image->pixelColor(0, 0) : QColor();
}

class EnvironmentModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writeFile(resources.filePath("grid.png"), png(grid)));
        ASSERT_TRUE(writeFile(resources.filePath("dawn.png"), png(dawn)));
        service.on("GET", "/skies/third.png", body(png(served)));
        service.on("GET", "/skies/third-light.png", body(png(servedLight)));
        service.on("GET", "/skies/dawn.hdr", body(hdr()));
        network.download = [this](const QUrl &url, SpatialNetwork::CachedFile completion) {
            auto *job = new Downloader(url, &downloads);
            job->setFileCompletion([job, completion](std::optional<QString> path) {
                completion(std::move(path));
                job->deleteLater();
            });
            job->start();
        };
        network.cache = &Downloader::cachedFile;
        Spatial::Modules modules = recordingModules(log, scheduler);
        auto module = std::make_unique<EnvironmentModule>(
            EnvironmentModule::Resources{resources.filePath("grid.png"), resources.filePath("dawn.png")}, scheduler);
        environment = module.get();
        modules.environment = std::move(module);
        spatial = std::make_unique<Spatial>(std::move(modules));
        linkHub(*spatial, network, engine);
        view.setScene(scene);
        spatial->setUpModules(&view);
    }

    QString address(const char *path) const { return service.url(path).toString(); }
    bool shows(const QColor &background, const QColor &lighting)
    {
        return waitFor(
            [&] { return shown(scene->background) == background && shown(scene->lightingEnvironment) == lighting; });
    }
    // Lets any late pool result arrive.
    void settle()
    {
        for (int i = 0; i < 20; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        }
    }
    void added(std::optional<std::vector<TourItem>> tour)
    {
        spatial->setTour(std::move(tour));
        spatial->event().send(E::AddedModel{});
    }
    static TourItem stop(std::optional<std::string> background = {}, std::optional<std::string> lighting = {})
    {
        TourItem item;
        item.skyboxBackgroundImageURL = std::move(background);
        item.skyboxLightingEnvironmentImageURL = std::move(lighting);
        return item;
    }

    TestService service;
    QTemporaryDir resources;
    DeliveryLog log;
    ManualScheduler scheduler;
    HubNetwork network;
    // Owns the downloads still running when a test ends; destroying one stops it without a completion.
    QObject downloads;
    HubEngine engine;
    EnvironmentModule *environment = nullptr;
    std::unique_ptr<Spatial> spatial;
    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    scene::render::SceneView view;
};

TEST_F(EnvironmentModuleTest, TheGridLightsTheEmptySceneAtFour)
{
    ASSERT_TRUE(shows(grid, grid));
    EXPECT_FLOAT_EQ(scene->lightingEnvironment.intensity.value(), 4.0f);
    EXPECT_TRUE(scene->rootNode()->childNode("pelmoxSun"));
    EXPECT_FALSE(environment->lightingEnvironmentIntensity());
}

TEST_F(EnvironmentModuleTest, RestoringChoosesTheTourSkyOrTheDefault)
{
    struct Case {
        const char *name;
        std::optional<std::vector<TourItem>> tour;
        QColor background, lighting;
        std::size_t fewestRequests, mostRequests;
    };
    const std::string third = address("/skies/third.png").toStdString();
    const std::string light = address("/skies/third-light.png").toStdString();
    const std::string missing = address("/skies/missing.png").toStdString();
    const Case cases[] = {
        {"no tour", std::nullopt, dawn, dawn, 0, 0},
        {"a tour without skies", std::vector{stop(), stop()}, dawn, dawn, 0, 0},
        {"a sky on the first stop", std::vector{stop(third), stop()}, dawn, dawn, 0, 0},
        {"a sky first on the third stop, with its lighting", std::vector{stop(), stop(), stop(third, light)}, served,
         servedLight, 2, 2},
        // A tour sky that cannot be had leaves the default, not the grid.
        {"a sky first on the third stop that is missing", std::vector{stop(), stop(), stop(missing)}, dawn, dawn, 1, 2},
        // Either image of a tour sky that cannot be had leaves the default's in its place.
        {"a sky first on the third stop whose lighting is missing", std::vector{stop(), stop(), stop(third, missing)},
         served, dawn, 2, 2},
        {"a sky first on the third stop whose background is missing", std::vector{stop(), stop(), stop(missing, light)},
         dawn, servedLight, 2, 2},
        // The background image a second time as the lighting: from the cache once the first has arrived.
        {"a sky first on the third stop, alone", std::vector{stop(), stop(), stop(third)}, served, served, 1, 2},
    };
    // The model arrives with its tour, or once the tour's sky was fetched ahead: the same skies either way.
    for (const bool ahead : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ahead ? ", known ahead" : ""));
            QDir(Downloader::downloadsFolder()).removeRecursively();
            service.clearLog();
            ASSERT_TRUE(shows(grid, grid));
            if (ahead) {
                spatial->setTour(c.tour);
                ASSERT_TRUE(waitFor([&] { return service.requestCount() >= c.fewestRequests; }));
                ASSERT_TRUE(waitForIdleTransport());
                settle();
                EXPECT_TRUE(shows(grid, grid)) << "nothing is applied before the model";
            }
            added(c.tour);
            ASSERT_TRUE(shows(c.background, c.lighting));
            // The tour sky's requests made and answered (a missing one as well) before the sky is judged.
            ASSERT_TRUE(waitFor([&] { return service.requestCount() >= c.fewestRequests; }));
            ASSERT_TRUE(waitForIdleTransport());
            settle();
            EXPECT_TRUE(shows(c.background, c.lighting));
            EXPECT_GE(service.requestCount(), c.fewestRequests);
            EXPECT_LE(service.requestCount(), c.mostRequests);
            spatial->setUpModules(&view); // the grid again for the next case
        }
    EXPECT_EQ(environment->activeSkyboxBackgroundImageURL(), QString::fromStdString(third));
}

TEST_F(EnvironmentModuleTest, ATourNamedBeforeTheModulesAreSetUpHasItsSkyFetchedAsTheyAre)
{
    // As the preview names its tour before setting the scene's modules up: no change of the hub follows.
    ASSERT_TRUE(shows(grid, grid));
    environment->teardown();
    settle();
    service.clearLog();
    const std::string third = address("/skies/third.png").toStdString();
    spatial->setTour(std::vector{stop(), stop(), stop(third)});
    settle();
    EXPECT_EQ(service.requestCount(), 0u) << "torn down, nothing is fetched";
    spatial->setUpModules(&view);
    EXPECT_TRUE(waitFor([&] { return service.requestCount() >= 1; }));
    ASSERT_TRUE(waitForIdleTransport());
    settle();
    EXPECT_TRUE(shows(grid, grid)) << "nothing is applied before the model";
    spatial->event().send(E::AddedModel{});
    EXPECT_TRUE(shows(served, served));
    EXPECT_EQ(service.requestCount(), 1u) << "the model's arrival takes the sky fetched ahead";
}

TEST_F(EnvironmentModuleTest, ASkyAskedForWhileTheTourSkyIsFetchedAheadWins)
{
    // The tour's sky arrives last, long after the model and a catalogue sky chosen meanwhile.
    const QColor chosen(30, 60, 220);
    service.on("GET", "/skies/slow.png", body(png(served)).paced(16, std::chrono::milliseconds(100)));
    service.on("GET", "/skies/chosen.png", body(png(chosen)));
    const std::string slow = address("/skies/slow.png").toStdString();
    ASSERT_TRUE(shows(grid, grid));
    spatial->setTour(std::vector{stop(), stop(), stop(slow, slow)});
    ASSERT_TRUE(waitFor([&] { return service.requestCount() >= 1; }));
    spatial->event().send(E::AddedModel{});
    environment->loadSkyboxBackgroundImage(address("/skies/chosen.png"));
    ASSERT_TRUE(shows(chosen, chosen));
    ASSERT_TRUE(waitForIdleTransport());
    settle();
    EXPECT_TRUE(shows(chosen, chosen));
    EXPECT_FALSE(environment->loadsSky());
}

TEST_F(EnvironmentModuleTest, ACachedSkyIsAppliedWithoutARequest)
{
    const QString sky = address("/skies/dawn.hdr");
    environment->loadSkyboxBackgroundImage(sky);
    ASSERT_TRUE(waitFor([&] { return environment->activeSkyboxBackgroundImageURL() == sky; }));
    const QImage first = std::get<QImage>(scene->background.contents);
    EXPECT_EQ(first.format(), QImage::Format_RGBX32FPx4); // decoded as linear light
    EXPECT_NEAR(first.pixelColor(0, 0).greenF(), 1.0, 1e-3);
    EXPECT_EQ(service.requestCount(), 1u);

    environment->setActiveSkyboxBackgroundImageURL(std::nullopt);
    spatial->event().send(E::SetBackgroundImage{QImage()});
    environment->loadSkyboxBackgroundImage(sky);
    ASSERT_TRUE(waitFor([&] { return environment->activeSkyboxBackgroundImageURL() == sky; }));
    EXPECT_EQ(service.requestCount(), 1u);
    EXPECT_EQ(network.downloads, 1) << "a cached sky is decoded at once, not handed over by a download";
}

TEST_F(EnvironmentModuleTest, AMissingSkyIsNotCachedAndLeavesTheSkyAsItWas)
{
    ASSERT_TRUE(shows(grid, grid));
    const QString missing = address("/skies/missing.png");
    environment->loadSkyboxBackgroundImage(missing);
    ASSERT_TRUE(waitFor([&] { return service.requestCount() == 1; }));
    settle();
    EXPECT_FALSE(QFile::exists(Downloader(QUrl(missing)).completedURL()));
    EXPECT_TRUE(shows(grid, grid));
    EXPECT_FALSE(environment->activeSkyboxBackgroundImageURL());
    environment->loadSkyboxBackgroundImage(missing);
    EXPECT_TRUE(waitFor([&] { return service.requestCount() == 2; }));
}

TEST_F(EnvironmentModuleTest, ACorruptCachedSkyIsFetchedAgain)
{
    const QString sky = address("/skies/third.png");
    ASSERT_TRUE(writeFile(Downloader(QUrl(sky)).completedURL(), "not an image"));
    environment->loadSkyboxBackgroundImage(sky);
    ASSERT_TRUE(shows(served, served));
    EXPECT_EQ(service.requestCount(), 1u);
    EXPECT_EQ(environment->activeSkyboxBackgroundImageURL(), sky);
}

TEST_F(EnvironmentModuleTest, OnlyWebAddressesAreFetched)
{
    for (const char *address : {"file:///etc/passwd", "ftp://127.0.0.1/sky.png", "not a url", ""})
        environment->loadSkyboxBackgroundImage(address);
    settle();
    EXPECT_EQ(network.downloads, 0);
}

TEST_F(EnvironmentModuleTest, IntensitiesFollowTheLastCommand)
{
    ASSERT_TRUE(shows(grid, grid));
    spatial->event().send(E::SetBackgroundImage{QImage()});
    spatial->event().send(E::SetLightingEnvironmentIntensity{1.5});
    EXPECT_FLOAT_EQ(scene->lightingEnvironment.intensity.value(), 1.5f);
    spatial->event().send(E::SetBackgroundImage{QImage()});
    EXPECT_FLOAT_EQ(scene->lightingEnvironment.intensity.value(), 4.0f);
    EXPECT_EQ(environment->lightingEnvironmentIntensity(), 1.5);
}

TEST_F(EnvironmentModuleTest, AnIntensityGivenAfterASkyWasAskedForOutlastsItsArrival)
{
    // A tour stop's intensity given while the showcase's sky is on its way: the order asked decides, not
    // the order things arrive in (a sky fetched ahead arrives first, one fetched on demand after).
    const struct {
        const char *what;
        bool intensityFirst;
        bool waitForTheSky;
        float intensity;
    } cases[] = {
        {"sky asked, intensity given, sky arrives", false, false, 1.5f},
        {"sky asked and arrived, intensity given", false, true, 1.5f},
        {"intensity given, sky asked and arrived", true, true, 4.0f},
    };
    const QString sky = address("/skies/third.png");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        spatial->event().send(E::SetBackgroundImage{QImage()});
        if (c.intensityFirst)
            spatial->event().send(E::SetLightingEnvironmentIntensity{1.5});
        environment->setActiveSkyboxBackgroundImageURL(std::nullopt);
        environment->loadSkyboxBackgroundImage(sky);
        if (c.waitForTheSky) {
            ASSERT_TRUE(waitFor([&] { return environment->activeSkyboxBackgroundImageURL() == sky; }));
        }
        if (!c.intensityFirst)
            spatial->event().send(E::SetLightingEnvironmentIntensity{1.5});
        ASSERT_TRUE(waitFor([&] { return environment->activeSkyboxBackgroundImageURL() == sky; }));
        settle();
        EXPECT_EQ(shown(scene->background), served);
        EXPECT_FLOAT_EQ(scene->lightingEnvironment.intensity.value(), c.intensity);
    }
}

TEST_F(EnvironmentModuleTest, SunBrightnessHidesAtZeroAndReportsAMissingSun)
{
    environment->setSunBrightness(0);
    const scene::Node::Ptr sun = scene->rootNode()->childNode("pelmoxSun");
    ASSERT_TRUE(sun);
    EXPECT_TRUE(sun->isHidden());
    EXPECT_FLOAT_EQ(environment->sun()->sunLightNode()->light()->intensity.value(), 0);
    environment->setSunBrightness(800);
    EXPECT_FALSE(sun->isHidden());
    EXPECT_TRUE(engine.shown().empty());

    spatial->setUpModules(nullptr);
    environment->setSunBrightness(800);
    ASSERT_EQ(engine.shown().size(), 1u);
    EXPECT_EQ(engine.shown()[0].headline, QStringLiteral("Geospatial Error"));
    EXPECT_EQ(engine.shown()[0].message, QStringLiteral("Could not set sun brightness"));
}

} // namespace
