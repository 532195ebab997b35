// The camera page driven as a user drives it, on a hub set up on a shown scene view: every lens row
// changes the drawn picture through the graph, and a recording ends in a file the notice shows.
#include "EditingSession.h"
#include "FakeFileManager.h"

#include "features/editing/CameraDrawerView.h"
#include "features/editing/EnvironmentControlsPage.h"
#include "features/editing/SliderRow.h"

#include "scene/CameraModule.h"
#include "scene/ContextModule.h"
#include "scene/modules/EnvironmentModule.h"
#include "scene/modules/MediaModule.h"
#include "scene/modules/TourModule.h"
#include "scene/Sun.h"

#include "scene/recording/FileUtil.h"

#include "platform/desktop/FileManager.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"
#include "ui-kit/KitButton.h"
#include "ui-kit/VaroSlider.h"

#include "tests/support/FileDialogs.h"
#include "tests/support/QtWait.h"
#include "tests/support/VideoProbe.h"

#include <QCheckBox>
#include <QDBusConnection>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

using E = SpatialEventBridge;
using Row = CameraDrawerView::Row;

constexpr QSize viewSize{640, 480};

// A checkerboard of 16 × 16 black and white squares.
QImage checkerboard()
{
    QImage image(64, 64, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            painter.fillRect(x * 4, y * 4, 4, 4, (x + y) % 2 ? Qt::white : Qt::black);
    return image;
}

// Mean absolute difference between neighbours, across and down, in a square around a pixel.
double localContrast(const QImage &image, QPoint centre, int half)
{
    double sum = 0;
    int count = 0;
    for (int y = centre.y() - half; y < centre.y() + half; ++y)
        for (int x = centre.x() - half; x < centre.x() + half; ++x) {
            const int here = qGray(image.pixel(x, y));
            sum += std::abs(qGray(image.pixel(x + 1, y)) - here) + std::abs(qGray(image.pixel(x, y + 1)) - here);
            count += 2;
        }
    return sum / count;
}

double meanLinear(const QImage &image, QRect area, int channel)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const double encoded = (channel == 0 ? qRed(pixel) : channel == 1 ? qGreen(pixel) : qBlue(pixel)) / 255.0;
            sum += encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
        }
    return sum / (area.width() * area.height());
}

// The corners of the bright spot in the middle of the image: peaks of its outline's radius around
// the spot's centroid.
int cornerCount(const QImage &image)
{
    int peak = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            peak = std::max(peak, qGray(image.pixel(x, y)));
    // Halfway between the spot's peak and what lies around it (the crop's edge).
    double around = 0;
    for (int i = 0; i < image.width(); ++i)
        around += qGray(image.pixel(i, 0)) + qGray(image.pixel(i, image.height() - 1));
    around /= 2.0 * image.width();
    const double threshold = (peak + around) / 2;
    QPointF centroid;
    int area = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > threshold) {
                centroid += QPointF(x + 0.5, y + 0.5);
                ++area;
            }
    if (!area)
        return 0;
    centroid /= area;
    const auto grey = [&](QPointF p) {
        const int x = int(std::floor(p.x() - 0.5)), y = int(std::floor(p.y() - 0.5));
        const double fx = p.x() - 0.5 - x, fy = p.y() - 0.5 - y;
        const auto at = [&](int i, int j) {
            return double(
                qGray(image.pixel(std::clamp(i, 0, image.width() - 1), std::clamp(j, 0, image.height() - 1))));
        };
        return (at(x, y) * (1 - fx) + at(x + 1, y) * fx) * (1 - fy)
               + (at(x, y + 1) * (1 - fx) + at(x + 1, y + 1) * fx) * fy;
    };
    constexpr int steps = 360;
    std::vector<double> radius(steps);
    for (int a = 0; a < steps; ++a) {
        const QPointF direction(std::cos(a * 2 * M_PI / steps), std::sin(a * 2 * M_PI / steps));
        const double farthest = std::hypot(image.width(), image.height());
        double previous = grey(centroid), r = farthest;
        for (double step = 0.1; step < farthest; step += 0.1) {
            const double now = grey(centroid + direction * step);
            if (now < threshold) {
                r = step - 0.1 * (threshold - now) / (previous - now);
                break;
            }
            previous = now;
        }
        radius[a] = r;
    }
    std::vector<double> smooth(steps);
    for (int a = 0; a < steps; ++a) {
        double sum = 0;
        for (int d = -3; d <= 3; ++d)
            sum += radius[(a + d + steps) % steps];
        smooth[a] = sum / 7;
    }
    int corners = 0;
    constexpr int window = 12;
    for (int a = 0; a < steps; ++a) {
        bool highest = true;
        double lowest = smooth[a];
        for (int d = -window; d <= window && highest; ++d) {
            const double other = smooth[(a + d + steps) % steps];
            highest = d < 0 ? smooth[a] > other : (d == 0 || smooth[a] >= other);
            lowest = std::min(lowest, other);
        }
        corners += highest && smooth[a] - lowest > 0.4;
    }
    return corners;
}

} // namespace

class CameraDrawerTest : public ::testing::Test {
protected:
    static Spatial::Modules hubModules(CameraDrawerTest &test)
    {
        Spatial::Modules modules;
        auto cameras = std::make_unique<CameraModule>();
        test.cameras = cameras.get();
        modules.camera = std::move(cameras);
        modules.environment = std::make_unique<EnvironmentModule>(EnvironmentModule::Resources::bundled());
        auto context = std::make_unique<ContextModule>(QColor(0, 122, 255));
        test.context = context.get();
        modules.context = std::move(context);
        auto media = std::make_unique<MediaModule>(MediaModule::defaultOptions(),
                                                   video::MovieLibrary(test.movies.filePath(QStringLiteral("Movies"))));
        test.media = media.get();
        modules.media = std::move(media);
        modules.tourModule = std::make_unique<TourModule>();
        return modules;
    }

    void SetUp() override
    {
        view.resize(viewSize);
        view.setScene(scene);
        view.show();
        ASSERT_TRUE(waitFor([this] { return view.frameCount() > 0; }, 30000));
        session.spatial->setUpModules(&view);
        ASSERT_TRUE(waitFor([this] { return view.pointOfView() == walker(); }));
        // A plain lens: no tone mapping, adaptation, occlusion or bloom between exposure and pixel.
        auto &lens = *walker()->lens();
        lens.wantsHDR = false;
        lens.wantsExposureAdaptation = false;
        lens.screenSpaceAmbientOcclusionIntensity = 0;
        lens.bloomIntensity = 0;
        lens.saturation = 1;
        lens.zNear = 0.1;
        lens.zFar = 100;
        walker()->setPosition({0, 0, 0});
        walker()->setOrientation(glm::quatLookAt(glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)));
        drawer = std::make_unique<CameraDrawerView>(*session.spatial, *session.engine);
        drawer->resize(424, 900);
        drawer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(drawer.get()));
        slide(Row::fieldOfView, 45);
    }

    std::shared_ptr<PelmoxCamera> walker() const { return cameras->rig(PelmoxCameraType::firstPerson); }

    scene::Node::Ptr add(const scene::Geometry::Ptr &geometry, const glm::vec3 &at, const glm::vec4 &colour,
                         const QImage &image = {})
    {
        auto material = scene::Material::make();
        material->lightingModel = scene::LightingModel::constant;
        material->diffuse.contents = colour;
        if (!image.isNull())
            material->diffuse.contents = image;
        geometry->materials = {material};
        auto node = scene::Node::make();
        node->setGeometry(geometry);
        node->setPosition(at);
        scene->rootNode()->addChild(node);
        return node;
    }

    // Presses the row's slider where it sets the smallest value not below value; returns what it set.
    double slide(Row row, double value)
    {
        VaroSlider *slider = drawer->row(row)->slider();
        const double max = row == Row::fieldOfView      ? 130
                           : row == Row::exposureOffset ? 10
                           : row == Row::aperture       ? 0.22
                           : row == Row::focusDistance  ? 40
                           : row == Row::blades         ? 16
                                                        : 4000;
        int x = int(std::floor(value / max * slider->width()));
        while (double(float(double(x) / slider->width() * max)) < value - 1e-9)
            ++x;
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(x, slider->height() / 2));
        // The page reads the hub on its next turn; a field of view glides there.
        const scene::Camera &lens = *walker()->lens();
        EXPECT_TRUE(waitFor([&] {
            QCoreApplication::processEvents();
            return lens.fieldOfView.presented() == lens.fieldOfView.value();
        }));
        return slider->percentage();
    }

    // What the view shows now, drawn at the view's size without multisampling.
    QImage frame()
    {
        QImage shown;
        view.captureFrame({viewSize, scene::render::AntialiasingMode::none, std::nullopt},
                          [&shown](QImage image) { shown = std::move(image); });
        EXPECT_TRUE(waitFor([&shown] { return !shown.isNull(); }, 30000));
        return shown.convertToFormat(QImage::Format_RGB32);
    }

    QPoint pixelOf(const glm::vec3 &world) const
    {
        const auto &eye = *view.pointOfView();
        const glm::vec4 clip = eye.camera()->projection(double(viewSize.width()) / viewSize.height())
                               * glm::inverse(eye.worldTransform()) * glm::vec4(world, 1);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {int((ndc.x * 0.5f + 0.5f) * float(viewSize.width())),
                int((0.5f - ndc.y * 0.5f) * float(viewSize.height()))};
    }

    QTemporaryDir movies;
    CameraModule *cameras = nullptr;
    ContextModule *context = nullptr;
    MediaModule *media = nullptr;
    EditingSession session{hubModules(*this)};
    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    scene::render::SceneView view;
    std::unique_ptr<CameraDrawerView> drawer;
};

TEST_F(CameraDrawerTest, LensRowsShowTheCurrentRigAndWriteItThroughTheGraph)
{
    EXPECT_EQ(drawer->cameraName()->text(), QStringLiteral("First Person"));
    EXPECT_EQ(drawer->row(Row::fieldOfView)->label()->text(), QStringLiteral("Field of View: 45\u02DA"));
    EXPECT_FALSE(drawer->row(Row::aperture)->isVisible());

    drawer->row(Row::exposureOffset)->label()->tapped();
    QCoreApplication::processEvents();
    EXPECT_EQ(walker()->lens()->exposureOffset.value(), 0.3);
    EXPECT_EQ(drawer->row(Row::exposureOffset)->label()->text(), QStringLiteral("Exposure Offset: 0.3"));

    drawer->depthOfFieldToggle()->click();
    ASSERT_TRUE(waitFor([this] { return drawer->row(Row::aperture)->isVisible(); }));
    EXPECT_TRUE(walker()->lens()->wantsDepthOfField);
    // The aperture row works in f-number / 100: its reset is f/5.6.
    drawer->row(Row::aperture)->label()->tapped();
    QCoreApplication::processEvents();
    EXPECT_NEAR(walker()->lens()->fStop, 5.6, 1e-9);
    EXPECT_EQ(drawer->row(Row::aperture)->label()->text(), QStringLiteral("Aperture: ƒ5.6"));
    EXPECT_NEAR(slide(Row::aperture, 0.22), 0.22, 1e-6);
    EXPECT_NEAR(walker()->lens()->fStop, 22, 1e-3);

    // Blades: 7.9 shows and sends 7.
    std::vector<int> sent;
    auto token = session.spatial->event().subscribe([&sent](const E &value) {
        if (const auto *blades = value.as<E::SetApertureBladeCount>())
            sent.push_back(blades->count);
    });
    slide(Row::blades, 7.9);
    EXPECT_EQ(sent, std::vector<int>{7});
    EXPECT_EQ(drawer->row(Row::blades)->label()->text(), QStringLiteral("Aperture Blades: 7"));
    ASSERT_TRUE(waitFor([this] { return walker()->lens()->apertureBladeCount == 7; }));

    // Another rig: the name and the rows follow once the module has switched.
    drawer->cameraButton(PelmoxCameraType::thirdPerson)->click();
    ASSERT_TRUE(waitFor([this] { return drawer->cameraName()->text() == QStringLiteral("Third Person"); }));
    EXPECT_FALSE(drawer->row(Row::aperture)->isVisible());
}

TEST_F(CameraDrawerTest, ClippingOnInstallsOffRemovesAndTheElevationOnlySetsTheElevation)
{
    std::vector<E::Case> sent;
    auto token = session.spatial->event().subscribe([&sent](const E &value) {
        if (value.kind() == E::Case::toggleClippingPlane || value.kind() == E::Case::setClippingElevation)
            sent.push_back(value.kind());
    });
    EXPECT_FALSE(drawer->row(Row::clippingElevation)->isVisible());
    drawer->clippingPlaneToggle()->click();
    EXPECT_TRUE(context->clippingPlaneInstalled());
    ASSERT_TRUE(drawer->row(Row::clippingElevation)->isVisible());
    EXPECT_EQ(drawer->row(Row::clippingElevation)->label()->text(), QStringLiteral("Clipping Plane Elevation: 1400"));
    slide(Row::clippingElevation, 2000);
    slide(Row::clippingElevation, 800);
    EXPECT_TRUE(context->clippingPlaneInstalled());
    drawer->row(Row::clippingElevation)->label()->tapped();
    EXPECT_EQ(drawer->row(Row::clippingElevation)->label()->text(), QStringLiteral("Clipping Plane Elevation: 1400"));
    drawer->clippingPlaneToggle()->click();
    EXPECT_FALSE(context->clippingPlaneInstalled());
    EXPECT_FALSE(drawer->row(Row::clippingElevation)->isVisible());
    using C = E::Case;
    EXPECT_EQ(sent, (std::vector<C>{C::toggleClippingPlane, C::setClippingElevation, C::setClippingElevation,
                                    C::setClippingElevation, C::toggleClippingPlane}));
}

TEST_F(CameraDrawerTest, DepthOfFieldRowsBlurWhatIsOutOfFocusInTheDrawnView)
{
    const glm::vec3 nearCentre{-0.4f, 0, -2}, farCentre{2.5f, 0, -12};
    add(scene::Primitives::plane(0.25f, 0.25f), nearCentre, {1, 1, 1, 1}, checkerboard());
    add(scene::Primitives::plane(1.5f, 1.5f), farCentre, {1, 1, 1, 1}, checkerboard());
    const QPoint nearPixel = pixelOf(nearCentre), farPixel = pixelOf(farCentre);
    constexpr int half = 14;

    // Textures and the environment's backdrop (decoded on the pool) arrive after the planes: the view has
    // settled once two frames in a row agree, the later drawn with the backdrop in and nothing pending before
    // or after it. An image may arrive while a frame is being read back, after that frame was drawn without it.
    QImage sharp, before;
    ASSERT_TRUE(waitFor(
        [&] {
            const bool inBefore = scene->background.holdsImage() && !view.hasPendingImages();
            before = std::exchange(sharp, frame());
            return inBefore && !view.hasPendingImages() && sharp == before && localContrast(sharp, nearPixel, half) > 20
                   && localContrast(sharp, farPixel, half) > 20;
        },
        30000))
        << localContrast(sharp, nearPixel, half) << " " << localContrast(sharp, farPixel, half);

    drawer->depthOfFieldToggle()->click();
    ASSERT_TRUE(waitFor([this] { return drawer->row(Row::aperture)->isVisible(); }));
    slide(Row::focusDistance, 2);
    slide(Row::aperture, 0.014); // f/1.4
    const QImage nearFocus = frame();
    sharp.save(QDir::temp().filePath(QStringLiteral("dof-sharp.png")));
    nearFocus.save(QDir::temp().filePath(QStringLiteral("dof-near.png")));
    EXPECT_GE(localContrast(nearFocus, nearPixel, half), 0.8 * localContrast(sharp, nearPixel, half));
    EXPECT_LE(localContrast(nearFocus, farPixel, half), 0.5 * localContrast(sharp, farPixel, half));

    slide(Row::focusDistance, 12);
    const QImage farFocus = frame();
    EXPECT_LE(localContrast(farFocus, nearPixel, half), 0.5 * localContrast(sharp, nearPixel, half));
    EXPECT_GE(localContrast(farFocus, farPixel, half), 0.8 * localContrast(sharp, farPixel, half));

    // A narrower aperture blurs less.
    slide(Row::focusDistance, 2);
    slide(Row::aperture, 0.22); // f/22
    const QImage narrow = frame();
    EXPECT_GT(localContrast(narrow, farPixel, half), localContrast(nearFocus, farPixel, half) + 5);

    // Off again, the view is as sharp as before.
    drawer->depthOfFieldToggle()->click();
    EXPECT_EQ(frame(), sharp);
}

TEST_F(CameraDrawerTest, BladeRowShapesTheBlurOfABrightPoint)
{
    add(scene::Primitives::plane(0.08f, 0.08f), {0, 0, -20}, {200, 200, 200, 1});
    drawer->depthOfFieldToggle()->click();
    ASSERT_TRUE(waitFor([this] { return drawer->row(Row::aperture)->isVisible(); }));
    slide(Row::focusDistance, 0.5);
    slide(Row::aperture, 0.001);
    for (const int blades : {5, 8}) {
        SCOPED_TRACE(blades);
        slide(Row::blades, blades);
        ASSERT_TRUE(waitFor([&] { return walker()->lens()->apertureBladeCount == blades; }));
        QImage shown;
        view.captureFrame({QSize(1440, 1080), scene::render::AntialiasingMode::none, std::nullopt},
                          [&shown](QImage image) { shown = std::move(image); });
        ASSERT_TRUE(waitFor([&shown] { return !shown.isNull(); }, 120000));
        shown = shown.convertToFormat(QImage::Format_RGB32);
        shown.save(QDir::temp().filePath(QStringLiteral("bokeh-%1.png").arg(blades)));
        EXPECT_EQ(cornerCount(shown.copy(QRect(QPoint(620, 440), QSize(200, 200)))), blades);
    }
}

TEST_F(CameraDrawerTest, ExposureRowBrightensTheViewTwofoldPerStopBeforeToneMapping)
{
    add(scene::Primitives::plane(4, 4), {0, 0, -3}, {0.1f, 0.15f, 0.2f, 1});
    const QRect middle(QPoint(300, 220), QSize(40, 40));
    std::vector<double> red;
    for (const double stops : {0.0, 0.5, 1.0, 2.0}) {
        EXPECT_NEAR(slide(Row::exposureOffset, stops), stops, 0.03);
        red.push_back(meanLinear(frame(), middle, 2));
    }
    for (std::size_t i = 1; i < red.size(); ++i)
        EXPECT_GT(red[i], red[i - 1]);
    EXPECT_NEAR(red[2] / red[0], 2, 0.12);
}

TEST_F(CameraDrawerTest, ARecordingEndsInOneVideoThatRenderSavedNamesAndItsTapShows)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    QDBusConnection server = bus.connect(QStringLiteral("file-manager"));
    FakeFileManager fileManager;
    ASSERT_TRUE(server.registerObject(QString::fromLatin1(desktop::FileManager::objectPath), &fileManager,
                                      QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(server.registerService(QString::fromLatin1(desktop::FileManager::serviceName)));
    const QDBusConnection client = bus.connect(QStringLiteral("pelmox"));
    drawer->setReveal([client](const QString &path) { desktop::FileManager(client).reveal(path); });
    add(scene::Primitives::plane(4, 4), {0, 0, -3}, {0.2f, 0.5f, 0.3f, 1});

    int starts = 0;
    auto token = session.spatial->event().subscribe(
        [&starts](const E &value) { starts += value.kind() == E::Case::renderVideo; });

    // A cancelled folder picker records nothing and leaves the button idle.
    drawer->recordButton()->click();
    ASSERT_EQ(openFileDialogs().size(), 1);
    openFileDialogs().first()->reject();
    QCoreApplication::processEvents();
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(drawer->isRecording());

    QTemporaryDir folder;
    drawer->recordButton()->click();
    ASSERT_EQ(openFileDialogs().size(), 1);
    QFileDialog *picker = openFileDialogs().first();
    picker->selectFile(folder.path());
    static_cast<QDialog *>(picker)->accept();
    ASSERT_TRUE(waitFor([this] { return drawer->isRecording(); }, 30000));
    EXPECT_EQ(starts, 1);
    // A few frames of a moving scene.
    const std::uint64_t drawn = view.frameCount();
    for (int step = 1; step <= 3; ++step) {
        slide(Row::fieldOfView, 45 + 5 * step);
        ASSERT_TRUE(waitFor([&] { return view.frameCount() >= drawn + std::uint64_t(step); }, 60000));
    }
    drawer->recordButton()->click();
    EXPECT_FALSE(drawer->isRecording());
    // The notice comes once the file is written, and names it.
    ASSERT_TRUE(waitFor([this] { return !session.notices->messages.isEmpty(); }, 120000));
    const QStringList videos = QDir(folder.path()).entryList({QStringLiteral("PelmoxRender-*.mp4")}, QDir::Files);
    ASSERT_EQ(videos.size(), 1);
    const QString path = QDir(folder.path()).filePath(videos.first());
    EXPECT_EQ(session.notices->messages,
              QStringList{QStringLiteral("Render saved / Your render has been saved to %1.").arg(path)});
    EXPECT_EQ(VideoProbe::of(path).codec, QStringLiteral("h264"));

    const auto notice = session.engine->notification();
    ASSERT_TRUE(notice && notice->tapAction);
    notice->tapAction();
    ASSERT_TRUE(waitFor([&] { return !fileManager.shown.isEmpty(); }, 10000));
    EXPECT_EQ(fileManager.shown, QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
}

TEST_F(CameraDrawerTest, EnvironmentRowsShowTheSunAndTheLightingWriteThemThroughTheGraphAndResetOnATap)
{
    using Env = EnvironmentControlsPage::Row;
    EnvironmentControlsPage controls(*session.spatial);
    controls.resize(424, 900);
    controls.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&controls));
    const Sun &sun = *session.spatial->moduleAs<EnvironmentModule>(Spatial::Slot::environment)->sun();
    const auto label = [&controls](Env row) { return controls.row(row)->label()->text(); };
    // The sun starts at its default place.
    EXPECT_EQ(label(Env::azimuth), QStringLiteral("Sun Azimuth: 315.0\u02DA"));
    EXPECT_EQ(label(Env::altitude), QStringLiteral("Sun Altitude: 20.0\u02DA"));

    constexpr double degree = std::numbers::pi / 180;
    using Field = std::optional<float> SunProperties::*;
    const std::array<Field, 4> sunFields{&SunProperties::azimuth, &SunProperties::altitude,
                                         &SunProperties::shadowRadius, &SunProperties::shadowOpacity};
    struct Case {
        Env row;
        Field field; // null: the lighting environment's intensity
        double min;
        double max;
        QString atMax;
        double reset;
        QString atReset;
    };
    const Case cases[] = {
        {Env::azimuth, &SunProperties::azimuth, 0, 2 * std::numbers::pi, QStringLiteral("Sun Azimuth: 360.0\u02DA"),
         315 * degree, QStringLiteral("Sun Azimuth: 315.0\u02DA")},
        {Env::altitude, &SunProperties::altitude, 0, std::numbers::pi / 2, QStringLiteral("Sun Altitude: 90.0\u02DA"),
         20 * degree, QStringLiteral("Sun Altitude: 20.0\u02DA")},
        {Env::shadowRadius, &SunProperties::shadowRadius, 1e-07, 100, QStringLiteral("Shadow Radius: 100.0"), 27,
         QStringLiteral("Shadow Radius: 27.0")},
        {Env::shadowOpacity, &SunProperties::shadowOpacity, 1e-07, 0.999999, QStringLiteral("Shadow Opacity: 1.00"),
         0.78, QStringLiteral("Shadow Opacity: 0.78")},
        {Env::lightingIntensity, nullptr, 0, 8, QStringLiteral("Lighting Environment Intensity: 8.0"), 1.0,
         QStringLiteral("Lighting Environment Intensity: 1.0")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(label(c.row).toStdString());
        // What the scene holds: the sun's own report, or the lighting environment's intensity.
        const auto value = [&] {
            return c.field ? double((sun.properties().*c.field).value_or(-1))
                           : double(scene->lightingEnvironment.intensity.value());
        };
        const SunProperties before = sun.properties();
        VaroSlider *slider = controls.row(c.row)->slider();
        const int middle = slider->height() / 2;
        // Pressed at the leading end, then dragged past the trailing end: the range's two ends.
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(0, middle));
        EXPECT_NEAR(value(), c.min, 1e-9) << "never below the minimum";
        QTest::mouseMove(slider, QPoint(slider->width() + 40, middle));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() + 40, middle));
        EXPECT_NEAR(value(), c.max, 1e-6);
        ASSERT_TRUE(waitFor([&] { return label(c.row) == c.atMax; })) << label(c.row).toStdString();
        // A write replaces one value and leaves the others as the sun reported them.
        const SunProperties after = sun.properties();
        for (const Field field : sunFields) {
            if (field != c.field) {
                EXPECT_EQ(after.*field, before.*field);
            }
        }

        controls.row(c.row)->label()->tapped();
        EXPECT_NEAR(value(), c.reset, 1e-6);
        ASSERT_TRUE(waitFor([&] { return label(c.row) == c.atReset; })) << label(c.row).toStdString();
    }
}

TEST_F(CameraDrawerTest, TheReflectionsToggleMirrorsTheRedBoxInTheGlossyFloorInTheViewAndItsSnapshot)
{
    auto floorMaterial = scene::Material::make();
    floorMaterial->lightingModel = scene::LightingModel::physicallyBased;
    floorMaterial->diffuse.contents = glm::vec4(0.6f, 0.6f, 0.6f, 1);
    floorMaterial->roughness.contents = 0.05f;
    floorMaterial->metalness.contents = 1.0f;
    auto floorGeometry = scene::Primitives::plane(8, 8);
    floorGeometry->materials = {floorMaterial};
    auto floor = scene::Node::make();
    floor->setGeometry(floorGeometry);
    floor->setPosition({0, 0, -2});
    floor->setEulerAngles({-float(M_PI) / 2, 0, 0});
    scene->rootNode()->addChild(floor);
    add(scene::Primitives::box(0.6f, 1, 0.6f), {0, 0.5f, -3}, {4, 0, 0, 1});
    walker()->setPosition({0, 1, 2});
    walker()->setOrientation(glm::quatLookAt(glm::normalize(glm::vec3(0, -1, -4)), glm::vec3(0, 1, 0)));

    EnvironmentControlsPage controls(*session.spatial);
    controls.resize(424, 600);
    controls.show();
    // The box's middle mirrors where the line to (0, -0.5, -3) crosses the floor.
    const QPoint mirrored = pixelOf({0, 0, -1.33f});
    const auto redness = [&mirrored](const QImage &image) {
        const QRgb pixel = image.pixel(mirrored);
        return qRed(pixel) - std::max(qGreen(pixel), qBlue(pixel));
    };
    const QImage plain = frame();
    EXPECT_LT(redness(plain), 30);

    controls.reflectionsToggle()->click();
    EXPECT_TRUE(controls.reflectionsWarning()->isVisible());
    const QImage reflecting = frame();
    EXPECT_GT(redness(reflecting), 80);
    QImage snapshot;
    session.spatial->event().send(E::TakeSnapshot{[&snapshot](const QImage &image) { snapshot = image; }});
    ASSERT_TRUE(waitFor([&snapshot] { return !snapshot.isNull(); }, 60000));
    EXPECT_GT(redness(snapshot.convertToFormat(QImage::Format_RGB32).scaled(viewSize)), 80);

    controls.reflectionsToggle()->click();
    EXPECT_FALSE(controls.reflectionsWarning()->isVisible());
    EXPECT_LT(redness(frame()), 30);
}
