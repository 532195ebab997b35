// Renders the tour on the sample loft in preview mode to PNG files in the folder given as the first
// argument, for a person to look at: the start, middle and end of a go-to between two sample stops,
// the middle of a go-to whose path crosses a wall (the scene faded), and the billboards of the three
// sample stops with their cards, in the light and the dark scheme. Needs a display with OpenGL (run
// under xvfb-run) and the generated resources of the build.
#include "tests/gallery/GalleryApp.h"
#include "tests/gallery/GallerySchemes.h"
#include "tests/support/QtWait.h"

#include "features/SpatialView.h"
#include "features/viewer/TourItemCard.h"
#include "scene/CameraModule.h"
#include "scene/ContextModule.h"
#include "scene/Spatial.h"
#include "scene/modules/EnvironmentModule.h"
#include "scene/modules/ModelModule.h"
#include "scene/modules/TourModule.h"

#include "ui-kit/ColorScheme.h"

#include "platform/scene/HitTester.h"
#include "platform/scene/SceneClock.h"
#include "platform/scene/render/SceneView.h"

#include <QTest>

#include <glm/gtc/quaternion.hpp>

#include <cstdio>

namespace {

glm::vec3 position(const TourItem &stop)
{
    return {stop.camPosition.x, stop.camPosition.y, stop.camPosition.z};
}

} // namespace

int main(int argc, char **argv)
{
    GalleryApp app(argc, argv);
    qputenv("PELMOX_PREVIEW", "1");
    for (ColorScheme scheme : galleryColorSchemes) {
        const QString schemeName = colorSchemeName(scheme);
        useColorScheme(scheme);
        Spatial::Modules modules;
        modules.model = std::make_unique<ModelModule>();
        modules.environment = std::make_unique<EnvironmentModule>(EnvironmentModule::Resources::bundled());
        auto camera = std::make_unique<CameraModule>();
        CameraModule *cameras = camera.get();
        modules.camera = std::move(camera);
        modules.context = std::make_unique<ContextModule>(QColor(0, 122, 255));
        auto tourModule = std::make_unique<TourModule>();
        TourModule *tour = tourModule.get();
        tour->setCardPainter(TourItemCard::painter());
        modules.tourModule = std::move(tourModule);
        Spatial spatial(std::move(modules));

        SpatialView view(spatial);
        view.resize(1280, 800);
        view.show();
        scene::render::SceneView &sceneView = *view.sceneView();
        const auto name = [&](const char *what) {
            return app.folder().filePath(QStringLiteral("tour-%1-%2.png").arg(QLatin1String(what), schemeName));
        };
        const auto capture = [&](double sceneTime, const char *what) {
            const QImage frame = sceneView.captureFrame({sceneView.size() * sceneView.devicePixelRatioF(),
                                                         scene::render::AntialiasingMode::multisampling4X, sceneTime});
            frame.save(name(what));
        };
        const auto walkerAt = [&](const glm::vec3 &at) {
            const auto walker = cameras->rig(PelmoxCameraType::firstPerson);
            return walker && sceneView.pointOfView() == walker
                   && glm::distance(glm::vec3(sceneView.presentedPointOfView()->presentationWorldTransform()[3]), at)
                          < 1e-3f;
        };

        // Preview mode: the loft loads, the tour module sets the sample tour, and the camera module
        // goes to its first stop.
        if (!waitFor([&] { return spatial.boundingBox().has_value() && spatial.tour(); }, 60000)) {
            std::fprintf(stderr, "the sample loft or its tour did not load\n");
            return 1;
        }
        const std::vector<TourItem> stops = *spatial.tour();
        if (stops.size() != 3 || !waitFor([&] { return walkerAt(position(stops[0])); }, 30000)) {
            std::fprintf(stderr, "the first stop was not reached\n");
            return 1;
        }
        // The default dawn sky lights the loft once it has been decoded.
        waitFor(
            [&] {
                const QImage *sky = std::get_if<QImage>(&sceneView.scene()->background.contents);
                return sky && sky->format() == QImage::Format_RGBX32FPx4;
            },
            60000);
        QTest::qWait(1500); // the entrance and the exposure settle

        // Entry to kitchen: start (the view as it shows the first stop), middle and end.
        sceneView.grabFramebuffer().save(name("goto-start"));
        spatial.event().send(SpatialEventBridge::GoToTourItem{stops[1]});
        const double start = scene::SceneClock::time();
        const double duration = tour->transitionDuration();
        std::printf("entry to kitchen: %.3f s, faded: %s\n", duration,
                    sceneView.scene()->rootNode()->hasActions() ? "yes" : "no");
        capture(start + duration / 2, "goto-middle");
        capture(start + duration, "goto-end");
        waitFor([&] { return walkerAt(position(stops[1])); }, 30000);
        QTest::qWait(500);

        // Kitchen to a stop whose path crosses a wall: the first sample stop behind geometry, else one
        // outside the window wall.
        TourItem across = stops[2];
        scene::HitTestOptions all;
        all.searchMode = scene::HitTestOptions::SearchMode::all;
        if (scene::HitTester::segment(sceneView.scene()->rootNode(), position(stops[1]), position(across), all)
                .empty()) {
            across.camPosition = {stops[1].camPosition.x, stops[1].camPosition.y, -9};
            across.title = "Outside";
        }
        spatial.event().send(SpatialEventBridge::GoToTourItem{across});
        const double crossing = scene::SceneClock::time();
        std::printf("kitchen to %s: %.3f s, faded: %s\n", across.title.c_str(), tour->transitionDuration(),
                    sceneView.scene()->rootNode()->hasActions() ? "yes" : "no");
        capture(crossing + tour->transitionDuration() / 2, "through-wall-middle");
        waitFor([&] { return walkerAt(position(across)); }, 30000);

        // The billboards of the three stops from the kitchen's corner, then the kitchen's up close.
        const auto lookFrom = [&](const glm::vec3 &from, const glm::vec3 &at, const char *what) {
            TourItem vantage;
            vantage.camPosition = {from.x, from.y, from.z};
            const glm::quat look = glm::quatLookAtRH(glm::normalize(at - from), glm::vec3(0, 1, 0));
            vantage.camOrientation = {look.x, look.y, look.z, look.w};
            vantage.camPov = 60;
            spatial.event().send(SpatialEventBridge::GoToTourItem{vantage});
            waitFor([&] { return walkerAt(from); }, 30000);
            if (tour->billboardNodes().empty())
                spatial.event().send(SpatialEventBridge::RenderTourBillboards{true});
            QTest::qWait(1500);
            view.grab().save(name(what));
        };
        lookFrom({7.5f, 2.6f, 4.6f}, {0.4f, 2.4f, 1.5f}, "billboards");
        lookFrom({3.9f, 1.75f, 3.0f}, {3.6f, 1.6f, 1.8f}, "billboard-kitchen");
        std::printf("billboards: %zu\n", tour->billboardNodes().size());
    }
    qunsetenv("PELMOX_PREVIEW");
    return 0;
}
