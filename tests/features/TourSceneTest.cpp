/*
 * Drives the tour, camera and environment modules through a real hub and checks what ends up in
 * the scene and on the view. The fixture builds the scene and the hub, and each test then calls
 * setUpOn once, with a shown or a hidden view, before it sends events. Commands go in through the
 * hub's event bridge, while results are read from the modules, the scene nodes or the view.
 * Flights and sky changes finish later, so tests poll for them with waitFor; captured stops and
 * snapshots are expected as soon as the send returns.
 */
#include "features/editing/SkyboxApplier.h"
#include "features/viewer/TourItemCard.h"

#include "session/DownloadRegistry.h"

#include "../scene/modules/HubDoubles.h"
#include "../scene/modules/TourModules.h"

#include "scene/CameraModule.h"
#include "scene/Spatial.h"
#include "scene/modules/EnvironmentModule.h"
#include "scene/modules/TourModule.h"

#include "records/Showcase.h"
#include "resources/samples/SampleRecord.h"

#include "platform/scene/LookAtConstraint.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"

#include "tests/support/QtWait.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using E = SpatialEventBridge;

// Where setUpOn puts the walker, so facing and flight distances in the tests are measured from
// here.
constexpr glm::vec3 eye{0, 1.6f, 6};

// Gives an empty list when the sample record cannot be read, so a caller checks the size before it
// indexes.
std::vector<TourItem> sampleTour()
{
    const auto showcase = sampleRecord<Showcase::Global>(QStringLiteral("ShowcaseResponse"));
    return showcase ? showcase->tour : std::vector<TourItem>{};
}

// The camera, environment and tour modules of a hub on a view of a floor, on the real clock; the
// tour's cards are the viewer's cells. Sky downloads are served from files named in skyFiles.
class TourSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto floor = scene::Node::make("floor");
        floor->setGeometry(scene::Primitives::box(40, 0.1f, 40));
        // Lowered by half of the 0.1 thickness: for a box centred on its node the top is then at y
        // = 0, and the eye is 1.6 above it.
        floor->setPosition({0, -0.05f, 0});
        scene->rootNode()->addChild(floor);
        TourModules parts;
        // The plain pointers are taken before the modules are moved into Spatial; they own nothing
        // and are of use only while spatial lives.
        cameraModule = parts.camera;
        environmentModule = parts.environment;
        tour = parts.tour;
        tour->setCardPainter(TourItemCard::painter());
        spatial = std::make_unique<Spatial>(std::move(parts.modules));
        linkHub(*spatial, network, engine);
        // Answers before it returns. The table is read at the time of the call, so a test can add
        // files after SetUp, and an address that is not in it is answered with nullopt, as a
        // failed download.
        network.download = [this](const QUrl &url, SpatialNetwork::CachedFile done) {
            done(skyFiles.contains(url.toString()) ? std::optional<QString>(skyFiles.value(url.toString()))
                                                   : std::nullopt);
        };
        view.resize(320, 200);
        view.setScene(scene);
    }

    // Binds the modules to the view. With shown set, a first frame must have been drawn before the
    // modules are set up; without it the view stays hidden.
    void setUpOn(bool shown)
    {
        if (shown) {
            view.show();
            ASSERT_TRUE(waitFor([this] { return view.frameCount() > 0; }, 30000));
        }
        spatial->setUpModules(&view);
        // The eye is moved only once the view looks through the walker, so that every test starts
        // from the same, already active camera.
        ASSERT_TRUE(waitFor([this] { return view.pointOfView() == walker(); }));
        walker()->setPosition(eye);
    }

    std::shared_ptr<PelmoxCamera> walker() const { return cameraModule->rig(PelmoxCameraType::firstPerson); }

    // Members are destroyed in reverse order: the view goes before the hub, and the hub before the
    // network and engine it was linked to.
    HubNetwork network;
    HubEngine engine;
    CameraModule *cameraModule = nullptr;
    EnvironmentModule *environmentModule = nullptr;
    TourModule *tour = nullptr;
    std::unique_ptr<Spatial> spatial;
    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    scene::render::SceneView view;
    // Sky address to the path of a local picture file.
    QHash<QString, QString> skyFiles;
};

// Runs the show event twice without hiding in between: the second set has to take the place of the
// first, so the count stays at three instead of growing to six.
TEST_F(TourSceneTest, OneBillboardPerStopFacesTheCameraWithItsCardAndHidingRemovesThemAll)
{
    setUpOn(true);
    const std::vector<TourItem> stops = sampleTour();
    ASSERT_EQ(stops.size(), 3u);
    spatial->setTour(stops);
    // Recorded before the first show, so that a card added to the view as a child widget would
    // change the list.
    const auto childWidgets = view.findChildren<QWidget *>();

    for (int show = 0; show < 2; ++show) {
        spatial->event().send(E::RenderTourBillboards{true});
        const auto &billboards = tour->billboardNodes();
        ASSERT_EQ(billboards.size(), 3u) << "show " << show << " replaces the billboards on show";
        for (std::size_t i = 0; i < billboards.size(); ++i) {
            const scene::Node::Ptr &node = billboards[i];
            const glm::vec3 at(stops[i].camPosition.x, stops[i].camPosition.y, stops[i].camPosition.z);
            EXPECT_EQ(node->parent(), scene->rootNode());
            EXPECT_EQ(node->position(), at);
            ASSERT_EQ(node->constraints().size(), 1u);
            const auto *lookAt = dynamic_cast<const scene::LookAtConstraint *>(node->constraints().front().get());
            ASSERT_TRUE(lookAt);
            EXPECT_EQ(lookAt->target(), view.pointOfView());
            // The text's front (+z) turns towards the eye.
            const glm::mat4 world = node->presentationWorldTransform();
            // The upper 3x3 part turns the direction without moving it. A dot product above 0.999
            // allows an error of about 2.5 degrees.
            const glm::vec3 front = glm::normalize(glm::mat3(world) * glm::vec3(0, 0, 1));
            EXPECT_GT(glm::dot(front, glm::normalize(eye - at)), 0.999f) << stops[i].title;
            ASSERT_TRUE(node->geometry());
            EXPECT_FALSE(node->geometry()->mesh().positions.empty()) << stops[i].title;
            ASSERT_EQ(node->geometry()->materials.size(), 1u);
            const QImage *card = std::get_if<QImage>(&node->geometry()->materials.front()->diffuse.contents);
            ASSERT_TRUE(card) << "the card is drawn when the billboard is made";
            // Drawn in device pixels: at a ratio of 2 the picture is twice cardSize in both
            // directions.
            EXPECT_EQ(card->size(), TourModule::cardSize * view.devicePixelRatioF());
        }
        // Counts from the scene's side, so a billboard that is listed but not attached, or
        // attached twice, shows up as a wrong total.
        std::size_t inScene = 0;
        for (const auto &child : scene->rootNode()->children())
            inScene += std::count(billboards.begin(), billboards.end(), child);
        EXPECT_EQ(inScene, 3u);
    }
    EXPECT_EQ(view.findChildren<QWidget *>(), childWidgets) << "no card lies in the scene view";

    // A copy, not a reference: it keeps the nodes alive after the module drops them, so that their
    // missing parent can still be checked.
    const std::vector<scene::Node::Ptr> shown = tour->billboardNodes();
    spatial->event().send(E::RenderTourBillboards{false});
    EXPECT_TRUE(tour->billboardNodes().empty());
    for (const auto &node : shown)
        EXPECT_FALSE(node->parent());
    EXPECT_EQ(view.findChildren<QWidget *>(), childWidgets);
    // Hiding when nothing is on show must be harmless and leave the list empty.
    spatial->event().send(E::RenderTourBillboards{false});
    EXPECT_TRUE(tour->billboardNodes().empty());
}

// Records the presented eye in each frame callback, then looks for positions strictly between
// start and end. A view that drew only the first and last frame would pass the arrival check but
// fail this one.
TEST_F(TourSceneTest, ARunningGoToDrawsEveryFrameUntilItEnds)
{
    setUpOn(true);
    std::vector<glm::vec3> eyes;
    const scene::render::FrameCallbackToken token = view.addFrameCallback([this, &eyes](double) {
        // Column 3 of the transform is the translation, which is the eye's world position for that
        // frame.
        eyes.push_back(glm::vec3(view.presentedPointOfView()->presentationWorldTransform()[3]));
    });
    const std::uint64_t before = view.frameCount();
    // 50 units: the longest transition, 2.2 s, so that even slow software frames fall inside it.
    TourItem stop;
    // From z = 6 this ends at z = -44, with x and height unchanged, so z alone tells how far the
    // flight has come.
    stop.camPosition = {0, 1.6f, eye.z - 50};
    stop.camOrientation = {0, 0, 0, 1};
    stop.camPov = 60;
    spatial->event().send(E::GoToTourItem{stop});
    EXPECT_EQ(tour->transitionDuration(), 2.2);
    const glm::vec3 end(0, 1.6f, eye.z - 50);
    ASSERT_TRUE(waitFor([&] { return !eyes.empty() && glm::distance(eyes.back(), end) < 1e-3f; }, 30000));
    // Frames kept coming while the eye travelled: several distinct positions between the ends.
    std::size_t between = 0;
    // Counts positions with z between -43.99 and 5.99; the margin of 0.01 keeps frames resting at
    // either end out of the count.
    for (const glm::vec3 &at : eyes)
        between += at.z < eye.z - 0.01f && at.z > end.z + 0.01f;
    EXPECT_GE(between, 2u);
    EXPECT_GT(view.frameCount(), before + 2);
}

// Nothing is shown here, so the flight and the sky change must not depend on the window being
// visible.
TEST_F(TourSceneTest, AGoToOnAHiddenViewCompletesAndAppliesItsSky)
{
    QTemporaryDir folder;
    // The 64 by 32 size is what identifies this picture later as the scene's background.
    QImage sky(64, 32, QImage::Format_RGB32);
    sky.fill(QColor(30, 90, 200));
    const QString file = folder.filePath(QStringLiteral("sky.png"));
    ASSERT_TRUE(sky.save(file));
    const QString address = QStringLiteral("https://sky.test/noon.png");
    skyFiles.insert(address, file);

    setUpOn(false);
    ASSERT_FALSE(view.isVisible());
    TourItem stop;
    stop.camPosition = {1, 1.6f, 2};
    stop.camOrientation = {0, 0, 0, 1};
    stop.camPov = 60;
    stop.skyboxBackgroundImageURL = address.toStdString();
    spatial->event().send(E::GoToTourItem{stop});
    ASSERT_TRUE(waitFor([&] { return environmentModule->activeSkyboxBackgroundImageURL() == address; }, 30000));
    const QImage *background = std::get_if<QImage>(&scene->background.contents);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->size(), sky.size());
    // An exact comparison: the walker must stand on the stop's own coordinates, not merely near
    // them.
    EXPECT_EQ(walker()->position(), glm::vec3(1, 1.6f, 2));
}

// Applies two catalogue skies in turn and captures a stop after the second. A capture that copied
// the background into the lighting field, or kept one.png from the first sky, would fail.
TEST_F(TourSceneTest, AStopCapturedAfterACatalogueSkyOfTwoPicturesStoresBothShownPictures)
{
    QTemporaryDir data;
    // Set before any cached path is computed, so that the pictures go to a temporary data
    // directory. The variable belongs to the whole process, hence the removal at the end.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    setUpOn(false);
    // A sky of one picture first, then one of a background and a separate lighting picture.
    const QString one = QStringLiteral("https://sky.test/one.png");
    const QString back = QStringLiteral("https://sky.test/back.png");
    const QString light = QStringLiteral("https://sky.test/light.png");
    // The pictures are written to the registry's own cache paths beforehand, because skyFiles is
    // empty here and the hub's network would answer nullopt for them.
    for (const QString &address : {one, back, light}) {
        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString file = DownloadRegistry::cachedPath(QUrl(address));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        ASSERT_TRUE(picture.save(file, "PNG"));
    }
    DownloadRegistry registry;
    SkyboxApplier &applier = SkyboxApplier::of(*spatial, registry);
    QSignalSpy applied(&applier, &SkyboxApplier::applied);
    for (const auto &[background, lighting] : {std::pair{one, one}, std::pair{back, light}}) {
        SkyboxData::Micro sky;
        sky.backgroundImageURL = background.toStdString();
        sky.lightingEnvironmentImageURL = lighting.toStdString();
        // Read before apply, so the wait ends on this sky's signal and not on an earlier one, even
        // if the signal comes during the call.
        const int before = applied.count();
        ASSERT_TRUE(applier.apply(sky));
        ASSERT_TRUE(waitFor([&] { return applied.count() > before; }, 10000));
    }
    // Filled by the callback and checked right after the send with no wait, so the capture has to
    // answer within the send.
    std::optional<TourItem> stop;
    spatial->event().send(
        E::AddTourItem{QStringLiteral("Terrace"), [&](const std::optional<TourItem> &made) { stop = made; }});
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->skyboxBackgroundImageURL, back.toStdString());
    EXPECT_EQ(stop->skyboxLightingEnvironmentImageURL, light.toStdString());
    qunsetenv("XDG_DATA_HOME");
}

// Tries three modes, so that a snapshot which always went back to one fixed mode would be caught.
TEST_F(TourSceneTest, ASnapshotPutsBackTheViewsAntialiasing)
{
    setUpOn(true);
    for (const auto mode : {scene::render::AntialiasingMode::none, scene::render::AntialiasingMode::multisampling2X,
                            scene::render::AntialiasingMode::multisampling8X}) {
        view.setAntialiasingMode(mode);
        QImage taken;
        spatial->event().send(E::TakeSnapshot{[&taken](const QImage &image) { taken = image; }});
        ASSERT_FALSE(taken.isNull());
        // The picture is in device pixels, the view's size in logical ones.
        EXPECT_EQ(taken.size(), view.size() * view.devicePixelRatioF());
        EXPECT_EQ(view.antialiasingMode(), mode);
    }
}

} // namespace
