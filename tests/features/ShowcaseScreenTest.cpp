#include "tests/app/ShellWindowFixture.h"

#include "features/SpatialView.h"
#include "features/viewer/DrawerView.h"
#include "features/viewer/ShowcaseView.h"

#include "platform/scene/render/SceneView.h"

#include "scene/SceneEnvironment.h"
#include "scene/Spatial.h"
#include "scene/modules/EnvironmentModule.h"

#include "widgets/loading/LoadFailureView.h"
#include "ui-kit/KitButton.h"

#include "foundation/coding/JsonCoding.h"

#include <QColor>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>

namespace {

constexpr const char *screenShowcaseID = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
// A showcase the service does not know.
const Uuid unknownShowcase = *Uuid::parse("0F9E8D7C-6B5A-4938-A271-605F4E3D2C1B");

std::string showcaseJSON(const std::string &modelURL)
{
    Showcase::Global record;
    record.micro.id = Uuid::parse(screenShowcaseID);
    record.micro.title = "Harbour Loft";
    record.micro.modelURL = modelURL;
    return json_coding::encodeString(record);
}

// How a picture is exposed: its mean brightness (0 to 1) and the shares of its pixels blown out to white
// and crushed to black.
struct Exposure {
    double mean = 0;
    double blown = 0;
    double crushed = 0;
};

Exposure exposureOf(const QImage &image)
{
    Exposure exposure;
    const double pixels = double(image.width()) * image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            const double luma = 0.2126 * color.redF() + 0.7152 * color.greenF() + 0.0722 * color.blueF();
            exposure.mean += luma / pixels;
            exposure.blown += luma > 0.97 ? 1 / pixels : 0;
            exposure.crushed += luma < 0.03 ? 1 / pixels : 0;
        }
    return exposure;
}

} // namespace

class ShowcaseScreen : public ShellWindowFixture {
protected:
    ShowcaseView *screen() const { return qobject_cast<ShowcaseView *>(content().navigationStack()->screen()); }

    void open()
    {
        app->network().fetchShowcase(*Uuid::parse(screenShowcaseID));
        ASSERT_TRUE(waitFor([&] { return screen() != nullptr; }));
    }

    // The screen's showcase record, its model the package at path on the service.
    TestService::Reply recordWithPackage(const std::string &path) const
    {
        const QUrl package = service.url(QString::fromStdString(path));
        return TestService::Reply::json(showcaseJSON(package.toString().toStdString()));
    }
};

TEST_F(ShowcaseScreen, FailuresStopTheIndicatorAndSayWhat)
{
    openWindow();
    const std::string path = std::string("/showcase/") + screenShowcaseID;
    service.on("GET", "/files/error-page.pelmoxmodel", TestService::Reply::fixture("error-page.html"));
    service.on("GET", "/files/unreadable.pelmoxmodel", TestService::Reply::fixture("package-unreadable.pelmoxmodel"));
    const struct {
        const char *what;
        TestService::Reply reply;
        const char *message;
    } cases[] = {
        {"the record request fails", TestService::Reply::json("{}", 500),
         "Networking Error / The showcase could not be opened. The service is having trouble. Please try again later."},
        {"a model address that is not http(s)", TestService::Reply::json(showcaseJSON("file:///etc/passwd")),
         "Networking Error / Could not decode model URL"},
        {"a package that does not unpack", recordWithPackage("/files/error-page.pelmoxmodel"), "Networking Error / "},
        // The package unpacks; the model module cannot read its OBJ.
        {"a package whose model does not read", recordWithPackage("/files/unreadable.pelmoxmodel"),
         "Model Error / room.obj: "},
    };
    for (const auto &c : cases) {
        service.on("GET", path, c.reply);
        notices->messages.clear();
        open();
        ShowcaseView &view = *screen();
        // The failure may already have arrived: only its outcome is checked.
        ASSERT_TRUE(waitFor([&] { return view.failed(); }, 30000)) << c.what;
        drainMainThread();
        EXPECT_FALSE(view.showsLoadingIndicator()) << c.what;
        EXPECT_TRUE(view.failureView().isVisible()) << c.what;
        if (view.spatialView()) {
            EXPECT_TRUE(view.spatialView()->isSceneCovered()) << c.what << ": a failed showcase shows no empty scene";
        }
        EXPECT_FALSE(app->engine().loadIndefinite()) << c.what;
        EXPECT_FALSE(app->network().modelLoadProgress()) << c.what;
        ASSERT_FALSE(notices->messages.isEmpty()) << c.what;
        EXPECT_TRUE(notices->messages.back().startsWith(QString::fromLatin1(c.message)))
            << c.what << ": " << notices->messages.back().toStdString();
        app->engine().setNavigationView(nullptr);
        drainMainThread();
    }
}

TEST_F(ShowcaseScreen, OnlyAFailureOfItsOwnModelStopsTheIndicator)
{
    openWindow();
    // Its own model fails late enough for another's failure to come first, even on a busy machine.
    TestService::Reply failing = TestService::Reply::json("{}", 500);
    failing.delay = std::chrono::milliseconds(4000);
    service.on("GET", "/files/broken.pelmoxmodel", failing);
    const QUrl own = service.url(QStringLiteral("/files/broken.pelmoxmodel"));
    service.on("GET", std::string("/showcase/") + screenShowcaseID,
               TestService::Reply::json(showcaseJSON(own.toString().toStdString())));
    open();
    ShowcaseView &view = *screen();
    ASSERT_TRUE(waitFor([&] { return !service.requestsTo("/files/broken.pelmoxmodel").empty(); }));
    // Another showcase's model failing (the one that was on screen before) leaves this one loading.
    Q_EMIT app->network().modelLoadFailed(service.url(QStringLiteral("/files/another.pelmoxmodel")));
    drainMainThread();
    EXPECT_FALSE(view.failed());
    EXPECT_TRUE(view.showsLoadingIndicator());
    ASSERT_TRUE(waitFor([&] { return view.failed(); }, 30000));
    EXPECT_FALSE(view.showsLoadingIndicator());
}

TEST_F(ShowcaseScreen, TryAgainLoadsWhatFailedAgain)
{
    openWindow();
    const std::string record = std::string("/showcase/") + screenShowcaseID;
    const TestService::Reply failing = TestService::Reply::json("{}", 500);
    // Each case has a package of its own: one that loaded is found in the cache from then on.
    const struct {
        const char *what;
        std::string package;
        bool recordFailsFirst; // else the package
    } cases[] = {
        {"the record", "/files/after-record.pelmoxmodel", true},
        {"the model", "/files/after-model.pelmoxmodel", false},
    };
    for (const auto &c : cases) {
        std::vector<TestService::Reply> records{recordWithPackage(c.package)};
        std::vector<TestService::Reply> packages{TestService::Reply::fixture("package.pelmoxmodel")};
        std::vector<TestService::Reply> &failingFirst = c.recordFailsFirst ? records : packages;
        failingFirst.insert(failingFirst.begin(), failing);
        service.onSequence("GET", record, records);
        service.onSequence("GET", c.package, packages);
        service.clearLog();
        open();
        ShowcaseView &view = *screen();
        ASSERT_TRUE(waitFor([&] { return view.failed(); }, 30000)) << c.what;
        drainMainThread();
        ASSERT_TRUE(view.failureView().isVisible()) << c.what;

        view.failureView().retryButton().click();
        drainMainThread();
        EXPECT_FALSE(view.failed()) << c.what;
        EXPECT_FALSE(view.failureView().isVisible()) << c.what;
        EXPECT_TRUE(view.showsLoadingIndicator()) << c.what;
        ASSERT_TRUE(waitFor([&] { return app->spatial().boundingBox().has_value(); }, 30000)) << c.what;
        EXPECT_TRUE(waitFor([&] { return !view.showsLoadingIndicator(); }, 60000)) << c.what;
        EXPECT_FALSE(view.failed()) << c.what;
        EXPECT_FALSE(view.failureView().isVisible()) << c.what;
        EXPECT_EQ(service.requestsTo(record).size(), records.size()) << c.what;
        EXPECT_EQ(service.requestsTo(c.package).size(), packages.size()) << c.what;
        app->engine().setNavigationView(nullptr);
        ASSERT_TRUE(waitFor([&] { return !app->spatial().boundingBox().has_value(); })) << c.what;
        drainMainThread();
    }
}

TEST_F(ShowcaseScreen, BackFromAPagePushedOverItShowsTheModelAgain)
{
    openWindow();
    service.on("GET", "/files/loft.pelmoxmodel", TestService::Reply::fixture("package.pelmoxmodel"));
    Showcase::Global record = json_coding::decode<Showcase::Global>(
        showcaseJSON(service.url(QStringLiteral("/files/loft.pelmoxmodel")).toString().toStdString()));
    record.tour = {TourItem{}};
    record.tour[0].title = "Kitchen";
    service.on("GET", std::string("/showcase/") + screenShowcaseID,
               TestService::Reply::json(json_coding::encodeString(record)));
    open();
    ASSERT_TRUE(waitFor([&] { return app->spatial().boundingBox().has_value(); }, 30000));

    // A user's page over it, as a search hit or the business's member opens it.
    app->engine().pushPage(engine::NavigationViewMode(
        engine::NavigationViewMode::UserView{std::make_shared<NetworkLoader<User::Global>>(User::Global{})}));
    ASSERT_TRUE(waitFor([&] { return !app->spatial().boundingBox().has_value(); }));
    EXPECT_FALSE(app->spatial().tour());

    app->engine().navigateBack();
    ASSERT_TRUE(waitFor([&] { return screen() != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return app->spatial().boundingBox().has_value(); }, 30000));
    // The indicator stays until the scene is lit.
    EXPECT_TRUE(waitFor([&] { return !screen()->showsLoadingIndicator(); }, 60000));
    ASSERT_TRUE(app->spatial().tour());
    ASSERT_EQ(app->spatial().tour()->size(), 1u);
    EXPECT_EQ(app->spatial().tour()->front().title, "Kitchen");
    EXPECT_TRUE(notices->messages.isEmpty()) << notices->messages.join(u'\n').toStdString();
}

TEST_F(ShowcaseScreen, PreviewOpensTheSampleShowcaseOnTheSampleLoftWithoutARequest)
{
    qputenv("PELMOX_PREVIEW", "1");
    makeApp();
    openWindow();
    const std::size_t before = service.requestCount();
    app->network().fetchShowcase(unknownShowcase);
    ASSERT_TRUE(waitFor([&] { return screen() != nullptr; }));
    ShowcaseView &view = *screen();
    ASSERT_TRUE(waitFor([&] { return app->spatial().boundingBox().has_value(); }, 30000));
    // The indicator stays until the scene is lit.
    ASSERT_TRUE(waitFor([&] { return !view.showsLoadingIndicator(); }, 60000));
    // The sample record gives the drawer its showcase tab; the tour is the sample's.
    view.drawer().refresh();
    EXPECT_EQ(view.drawer().tabs().front().mode, Spatial::Mode::showcase);
    ASSERT_TRUE(app->spatial().tour());
    EXPECT_EQ(app->spatial().tour()->size(), 3u);
    drainMainThread();
    EXPECT_EQ(service.requestCount(), before);
    qunsetenv("PELMOX_PREVIEW");
}

TEST_F(ShowcaseScreen, EveryFrameShownOfTheSampleShowcaseIsLitAndExposed)
{
    qputenv("PELMOX_PREVIEW", "1");
    makeApp();
    openWindow();
    app->network().fetchShowcase(unknownShowcase);
    ASSERT_TRUE(waitFor([&] { return screen() != nullptr; }));
    SpatialView *host = screen()->spatialView();
    ASSERT_TRUE(host);
    scene::render::SceneView &view = *host->sceneView();
    // Each frame the window shows with the scene uncovered, as the view drew it.
    std::vector<std::pair<std::uint64_t, QImage>> shown;
    std::uint64_t lastShown = 0;
    const QMetaObject::Connection watching = QObject::connect(&view, &QOpenGLWidget::frameSwapped, &view, [&] {
        if (host->isSceneCovered() || view.frameCount() == lastShown)
            return;
        lastShown = view.frameCount();
        view.copyFrame(QSize(160, 100),
                       [&shown, frame = lastShown](QImage image) { shown.emplace_back(frame, image); });
    });
    ASSERT_TRUE(waitFor([&] { return !screen()->showsLoadingIndicator(); }, 60000));
    // The frames of the next second and a half too: the camera is on its way to the first stop.
    QElapsedTimer after;
    after.start();
    waitFor([&] { return after.elapsed() > 1500 && !view.hasFramesInFlight(); }, 10000);
    QObject::disconnect(watching);
    ASSERT_FALSE(shown.empty());
    // Shown unlit, the scene is mostly black; adapting from there, its windows and lit walls are white.
    for (const auto &[frame, image] : shown) {
        const Exposure exposure = exposureOf(image);
        const std::string seen = "frame " + std::to_string(frame) + ": mean " + std::to_string(exposure.mean)
                                 + ", blown " + std::to_string(exposure.blown) + ", crushed "
                                 + std::to_string(exposure.crushed);
        EXPECT_GT(exposure.mean, 0.2) << seen;
        EXPECT_LT(exposure.mean, 0.8) << seen;
        EXPECT_LT(exposure.blown, 0.1) << seen;
        EXPECT_LT(exposure.crushed, 0.1) << seen;
    }
    qunsetenv("PELMOX_PREVIEW");
}

TEST_F(ShowcaseScreen, TheSceneViewDrawsNoFrameBeforeItsModelAndItsSky)
{
    qputenv("PELMOX_PREVIEW", "1");
    makeApp();
    openWindow();
    app->network().fetchShowcase(*Uuid::parse("0F9E8D7C-6B5A-4938-A271-605F4E3D2C1B"));
    ASSERT_TRUE(waitFor([&] { return screen() != nullptr && screen()->spatialView(); }));
    scene::render::SceneView &view = *screen()->spatialView()->sceneView();
    // Shown in the window and sized, the view is not yet drawn: the turn that starts reading the model waits
    // for nothing it cannot show.
    if (!app->spatial().boundingBox()) {
        EXPECT_EQ(view.frameCount(), 0u);
    }
    // Nor while the tour's sky is on its way: such a frame would hold up the one that shows it.
    const SceneEnvironment &environment = *app->spatial().environment();
    std::vector<bool> withModel, withSky;
    const scene::render::FrameCallbackToken watching = view.addFrameCallback([&](double) {
        withModel.push_back(app->spatial().boundingBox().has_value());
        withSky.push_back(!environment.loadsSky());
    });
    ASSERT_TRUE(waitFor([&] { return !screen()->showsLoadingIndicator(); }, 60000));
    ASSERT_FALSE(withModel.empty());
    EXPECT_EQ(std::count(withModel.begin(), withModel.end(), false), 0) << "frames drawn without the model";
    EXPECT_EQ(std::count(withSky.begin(), withSky.end(), false), 0) << "frames drawn while the sky was on its way";

    // Shown, the scene goes on drawing while a sky chosen later arrives.
    auto *module = app->spatial().moduleAs<EnvironmentModule>(Spatial::Slot::environment);
    ASSERT_TRUE(module);
    module->loadSkyboxBackgroundImage(
        QStringLiteral("https://content.pelmox.com/assets/skyboxes/clear-noon/background.jpg"));
    EXPECT_TRUE(environment.loadsSky());
    EXPECT_FALSE(view.holdsFrames());
    EXPECT_TRUE(waitFor([&] { return !environment.loadsSky(); }));
    qunsetenv("PELMOX_PREVIEW");
}

TEST_F(ShowcaseScreen, TheFirstSceneKeepsTheWindowItArrivesIn)
{
    qputenv("PELMOX_PREVIEW", "1");
    makeApp();
    openWindow();
    // A window made anew shows black until it has drawn again.
    const WId shown = window->winId();
    app->network().fetchShowcase(unknownShowcase);
    ASSERT_TRUE(waitFor([&] { return screen() != nullptr && screen()->spatialView(); }));
    ASSERT_TRUE(waitFor([&] { return screen()->spatialView()->sceneView()->frameCount() > 0; }, 30000));
    EXPECT_EQ(window->winId(), shown);
    qunsetenv("PELMOX_PREVIEW");
}
