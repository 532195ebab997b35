// Renders the scene host with the real scene modules to PNG files in the folder given as the first
// argument, for a person to look at: a chair package dropped on the sample loft's floor, while it
// rises and once placed; a wall painted with a dropped picture; the post-processed window glass; in
// the light and the dark scheme. Needs a display with OpenGL (run under xvfb-run) and the generated
// resources of the build.
#include "tests/gallery/GalleryApp.h"
#include "tests/gallery/GallerySchemes.h"
#include "tests/support/QtWait.h"
#include "tests/scene/modules/FurniturePackage.h"

#include "scene/CameraModule.h"
#include "scene/ContextModule.h"
#include "scene/Spatial.h"
#include "scene/modules/AssetModule.h"
#include "scene/modules/EnvironmentModule.h"
#include "scene/modules/MaterialsModule.h"
#include "scene/modules/ModelModule.h"
#include "features/SpatialView.h"

#include "ui-kit/ColorScheme.h"

#include "platform/scene/Geometry.h"
#include "platform/scene/SceneClock.h"
#include "platform/scene/render/SceneView.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

using E = SpatialEventBridge;

// Real time that can be held still, so that a slow software renderer draws one moment of an action.
class HoldableClock final : public scene::SceneClock {
public:
    double now() const override { return held_ ? *held_ : real_.now() - pausedFor_; }
    void hold() { held_ = now(); }
    // Moves the held time on.
    void step(double seconds) { *held_ += seconds; }
    void release()
    {
        pausedFor_ = real_.now() - *held_;
        held_.reset();
    }

private:
    scene::RealTimeSceneClock real_;
    double pausedFor_ = 0;
    std::optional<double> held_;
};

// The first point of a grid over the view (top-left coordinates) whose nearest hit passes the test,
// from the centre outwards and from firstRow (in twentieths of the height from the bottom) upwards.
std::optional<QPointF> findPoint(scene::render::SceneView &view,
                                 const std::function<bool(const scene::HitTestResult &)> &wanted, int firstRow = 1)
{
    for (int row = firstRow; row < 20; ++row)
        for (int column = 1; column < 20; ++column) {
            const QPointF point(view.width() * (column % 2 ? 10 + column / 2 : 10 - column / 2) / 20.0,
                                view.height() * (20 - row) / 20.0);
            const auto hits = view.hitTest(QPointF(point.x(), view.height() - point.y()));
            if (!hits.empty() && wanted(hits.front()))
                return point;
        }
    return std::nullopt;
}

std::string materialName(const scene::HitTestResult &hit)
{
    const auto &geometry = hit.node->geometry();
    if (!geometry || geometry->materials.empty())
        return {};
    return geometry->materials[hit.geometryIndex % geometry->materials.size()]->name;
}

// A picture dropped on a wall: glazed tiles in two blues.
QImage tilePicture()
{
    QImage image(512, 512, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            painter.fillRect(x * 64, y * 64, 64, 64, (x + y) % 2 ? QColor(28, 84, 160) : QColor(232, 238, 246));
            painter.setPen(QPen(QColor(250, 250, 250), 3));
            painter.drawRect(x * 64, y * 64, 64, 64);
        }
    return image;
}

// Stands 2.5 m in front of a surface at eye height, looking at it square on.
void face(Spatial &spatial, const scene::HitTestResult &hit);

void look(Spatial &spatial, glm::vec3 from, float yaw, float pitch)
{
    const glm::quat turn = glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
    spatial.event().send(E::SetCamera{PelmoxCameraType::firstPerson, from, glm::vec4(turn.x, turn.y, turn.z, turn.w)});
    QTest::qWait(900);
}

void face(Spatial &spatial, const scene::HitTestResult &hit)
{
    const glm::vec3 normal = glm::normalize(glm::vec3(hit.worldNormal.x, 0, hit.worldNormal.z));
    const glm::vec3 from = hit.worldCoordinates + 2.5f * normal;
    look(spatial, {from.x, 1.6f, from.z}, std::atan2(normal.x, normal.z), 0);
}

} // namespace

int main(int argc, char **argv)
{
    GalleryApp app(argc, argv);
    const auto clock = std::make_shared<HoldableClock>();
    scene::SceneClock::install(clock);
    QTemporaryDir work;
    const QString package = work.filePath("chair.zip");
    if (!furniture_package::writeChairPackage(package, 4)) {
        std::fprintf(stderr, "could not write the chair package\n");
        return 1;
    }
    for (ColorScheme scheme : galleryColorSchemes) {
        const QString schemeName = colorSchemeName(scheme);
        useColorScheme(scheme);
        Spatial::Modules modules;
        modules.model = std::make_unique<ModelModule>();
        modules.environment = std::make_unique<EnvironmentModule>(EnvironmentModule::Resources::bundled());
        modules.camera = std::make_unique<CameraModule>();
        modules.context = std::make_unique<ContextModule>(QColor(0, 122, 255));
        modules.materials = std::make_unique<MaterialsModule>();
        modules.asset = std::make_unique<AssetModule>(work.filePath("cache"));
        Spatial spatial(std::move(modules));
        qputenv("PELMOX_PREVIEW", "1");
        SpatialView view(spatial);
        view.resize(1280, 800);
        view.show();
        if (!waitFor([&] { return spatial.boundingBox().has_value(); }, 30000)) {
            std::fprintf(stderr, "the sample loft did not load\n");
            return 1;
        }
        QTest::qWait(2000); // the entrance, the sky and the post-processing
        const auto save = [&](const QString &name) {
            view.grab().save(app.folder().filePath(QStringLiteral("furnish-%1-%2.png").arg(name, schemeName)));
        };
        scene::render::SceneView &sceneView = *view.sceneView();

        // A chair dropped on the floor in front of the camera.
        look(spatial, {-2.0f, 1.7f, 3.5f}, -0.3f, -0.45f);
        const auto floor = findPoint(
            sceneView,
            [](const scene::HitTestResult &hit) { return hit.worldNormal.y > 0.9f && hit.worldCoordinates.y < 0.2f; },
            6);
        if (!floor) {
            std::fprintf(stderr, "no floor in view\n");
            return 1;
        }
        // Time stands still from the drop until a third of the rise, drawn afresh then (a slow
        // software renderer would otherwise draw some later moment).
        const std::size_t before = sceneView.scene()->rootNode()->children().size();
        clock->hold();
        spatial.event().send(E::AddFurniture{QUrl::fromLocalFile(package), *floor});
        waitFor([&] { return sceneView.scene()->rootNode()->children().size() > before; }, 30000);
        sceneView.scene()->update();
        clock->step(0.2);
        sceneView.scene()->update();
        sceneView.snapshot().save(app.folder().filePath(QStringLiteral("furnish-chair-rising-%1.png").arg(schemeName)));
        clock->release();
        QTest::qWait(1200);
        save(QStringLiteral("chair-placed"));

        // The brick wall painted with a dropped picture.
        // A textured wall (an image shows only where the mesh has texture coordinates), looked for
        // all around the room.
        std::optional<QPointF> wall;
        for (int quarter = 0; quarter < 4 && !wall; ++quarter) {
            look(spatial, {0.0f, 1.7f, 0.0f}, float(quarter) * glm::half_pi<float>(), 0);
            wall = findPoint(sceneView, [](const scene::HitTestResult &hit) {
                return std::abs(hit.worldNormal.y) < 0.2f && materialName(hit).find("brick") != std::string::npos;
            });
        }
        if (wall) {
            face(spatial, sceneView.hitTest(QPointF(wall->x(), sceneView.height() - wall->y())).front());
            const QPointF centre(sceneView.width() / 2.0, sceneView.height() / 2.0);
            spatial.event().send(E::ApplyImage{centre, tilePicture()});
            QTest::qWait(900);
        } else {
            std::fprintf(stderr, "no wall in view\n");
        }
        save(QStringLiteral("painted-wall"));

        // The window wall's glass, post-processed.
        look(spatial, {0.0f, 1.7f, 2.0f}, 0.0f, 0.05f);
        save(QStringLiteral("glass"));
        qunsetenv("PELMOX_PREVIEW");
    }
    return 0;
}
