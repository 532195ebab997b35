// Renders the scene host with the real model and environment modules to PNG files in the folder given
// as the first argument, for a person to look at: the empty scene on its studio grid, then the sample
// loft as preview mode shows it (the camera module takes it to the first stop of its tour) and from each
// stop of its tour, under the default dawn sky, in the light and the dark scheme. Needs a display with
// OpenGL (run under xvfb-run) and the generated resources of the build.
#include "tests/gallery/GalleryApp.h"
#include "tests/gallery/GallerySchemes.h"
#include "tests/support/QtWait.h"

#include "scene/CameraModule.h"
#include "scene/ContextModule.h"
#include "scene/Spatial.h"
#include "scene/modules/EnvironmentModule.h"
#include "scene/modules/ModelModule.h"
#include "scene/modules/TourModule.h"
#include "features/SpatialView.h"

#include "foundation/coding/JsonCoding.h"
#include "records/TourItem.h"
#include "resources/samples/GeneratedResources.h"

#include "ui-kit/ColorScheme.h"

#include "platform/scene/render/SceneView.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

std::vector<TourItem> sampleTour()
{
    QFile file(generatedResource(QStringLiteral("samples/loft/tour.ptour")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return json_coding::decode<std::vector<TourItem>>(file.readAll().toStdString());
}

// Whether the view shows an image as its background, a linear-light one when hdr is set.
bool showsBackground(const SpatialView &view, bool hdr)
{
    const QImage *image = std::get_if<QImage>(&view.sceneView()->scene()->background.contents);
    return image && !image->isNull() && (!hdr || image->format() == QImage::Format_RGBX32FPx4);
}

// Waits until the view stops drawing (its exposure adapted, its sky's lighting made), at most 60 s.
void waitUntilAtRest(const SpatialView &view)
{
    const scene::render::SceneView &scene = *view.sceneView();
    std::uint64_t drawn = scene.frameCount();
    QElapsedTimer quiet;
    quiet.start();
    waitFor(
        [&] {
            if (scene.frameCount() != drawn) {
                drawn = scene.frameCount();
                quiet.restart();
            }
            return quiet.elapsed() >= 1000;
        },
        60000);
}

} // namespace

int main(int argc, char **argv)
{
    GalleryApp app(argc, argv);
    const std::vector<TourItem> tour = sampleTour();
    for (ColorScheme scheme : galleryColorSchemes) {
        const QString schemeName = colorSchemeName(scheme);
        useColorScheme(scheme);
        const auto save = [&](SpatialView &view, const QString &name) {
            view.grab().save(app.folder().filePath(QStringLiteral("model-%1-%2.png").arg(name, schemeName)));
        };
        Spatial::Modules modules;
        modules.model = std::make_unique<ModelModule>();
        modules.environment = std::make_unique<EnvironmentModule>(EnvironmentModule::Resources::bundled());
        modules.camera = std::make_unique<CameraModule>();
        modules.context = std::make_unique<ContextModule>(QColor(0, 122, 255));
        modules.tourModule = std::make_unique<TourModule>(); // takes the camera to the first stop once the loft is in
        Spatial spatial(std::move(modules));

        // The empty scene: the studio grid lights it.
        {
            qunsetenv("PELMOX_PREVIEW");
            SpatialView view(spatial);
            view.resize(1280, 800);
            view.show();
            waitFor([&] { return showsBackground(view, false); }, 30000);
            spatial.event().send(
                SpatialEventBridge::SetCamera{PelmoxCameraType::firstPerson, glm::vec3(0, 1.6f, 4), std::nullopt});
            waitUntilAtRest(view);
            save(view, QStringLiteral("empty-grid"));
        }

        // Preview mode: the coordinator loads the sample loft.
        qputenv("PELMOX_PREVIEW", "1");
        SpatialView view(spatial);
        view.resize(1280, 800);
        view.show();
        spatial.setTour(tour);
        if (!waitFor([&] { return spatial.boundingBox().has_value(); }, 30000)) {
            std::fprintf(stderr, "the sample loft did not load\n");
            return 1;
        }
        waitFor([&] { return showsBackground(view, true); }, 30000); // the default sky
        waitUntilAtRest(view);                                       // the entrance
        save(view, QStringLiteral("loft-preview"));
        for (std::size_t i = 0; i < tour.size(); ++i) {
            const TourItem &stop = tour[i];
            spatial.event().send(SpatialEventBridge::SetFov{stop.camPov});
            spatial.event().send(SpatialEventBridge::SetCamera{
                PelmoxCameraType::firstPerson, glm::vec3(stop.camPosition.x, stop.camPosition.y, stop.camPosition.z),
                glm::vec4(stop.camOrientation.x, stop.camOrientation.y, stop.camOrientation.z, stop.camOrientation.w)});
            waitUntilAtRest(view);
            save(view, QStringLiteral("loft-stop-%1").arg(i + 1));
        }
        qunsetenv("PELMOX_PREVIEW");
    }
    return 0;
}
