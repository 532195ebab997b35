// Renders the scene host at 1280 × 800, once per selected camera, in the light and the dark scheme,
// to PNG files in the folder given as the first argument, for a person to look at. Needs a display
// with OpenGL (run under xvfb-run).
#include "tests/gallery/GalleryApp.h"
#include "tests/gallery/GallerySchemes.h"

#include "scene/CameraModule.h"
#include "scene/Spatial.h"
#include "features/SpatialView.h"

#include "ui-kit/AppPalette.h"

#include "ui-kit/ColorScheme.h"
#include "ui-kit/GlobalLayout.h"

#include "platform/scene/Light.h"
#include "platform/scene/Material.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

scene::Node::Ptr box(const char *name, glm::vec3 size, glm::vec3 at, glm::vec4 colour)
{
    auto material = scene::Material::make();
    material->diffuse.contents = colour;
    auto node = scene::Node::make(name);
    node->setGeometry(scene::Primitives::box(size.x, size.y, size.z));
    node->geometry()->materials = {material};
    node->setPosition(at);
    return node;
}

// A small furnished room for the scene layer.
void furnish(scene::Scene &scene)
{
    scene.background.contents = glm::vec4(0.62f, 0.74f, 0.86f, 1); // a clear sky
    const auto root = scene.rootNode();
    root->addChild(box("floor", {12, 0.1f, 12}, {0, -0.05f, 0}, {0.78f, 0.72f, 0.64f, 1}));
    root->addChild(box("back wall", {12, 3, 0.2f}, {0, 1.5f, -6}, {0.93f, 0.92f, 0.9f, 1}));
    root->addChild(box("side wall", {0.2f, 3, 12}, {-6, 1.5f, 0}, {0.88f, 0.9f, 0.93f, 1}));
    root->addChild(box("sofa", {2.4f, 0.8f, 0.9f}, {-1.5f, 0.4f, -4.5f}, {0.25f, 0.36f, 0.55f, 1}));
    root->addChild(box("table", {1.2f, 0.45f, 0.7f}, {-1.5f, 0.23f, -2.8f}, {0.45f, 0.3f, 0.2f, 1}));
    root->addChild(box("shelf", {0.4f, 2, 1.6f}, {-5.6f, 1, -2}, {0.6f, 0.45f, 0.3f, 1}));
    auto ambient = scene::Node::make("ambient");
    ambient->setLight(scene::Light::make(scene::Light::Type::ambient));
    ambient->light()->intensity = scene::AnimatableValue<float>(450);
    root->addChild(ambient);
    auto sun = scene::Node::make("sun");
    sun->setLight(scene::Light::make(scene::Light::Type::directional));
    sun->setEulerAngles({-0.9f, 0.5f, 0});
    root->addChild(sun);
}

// A stand-in for the showcase drawer, so the drawer layer's place shows.
QWidget *drawer(ColorScheme scheme)
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->addStretch();
    auto *card = new QLabel(QStringLiteral("Drawer"));
    card->setAlignment(Qt::AlignCenter);
    card->setFixedHeight(220);
    card->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: %3px;")
            .arg(app_palette::bgOn().resolved(scheme).name(), app_palette::hierarchyHigh().resolved(scheme).name())
            .arg(globalCornerRadius));
    layout->addWidget(card);
    return panel;
}

} // namespace

int main(int argc, char **argv)
{
    GalleryApp app(argc, argv);
    const std::pair<PelmoxCameraType, const char *> cameras[] = {
        {PelmoxCameraType::firstPerson, "first-person"},
        {PelmoxCameraType::thirdPerson, "third-person"},
        {PelmoxCameraType::thirdPersonOrthographic, "orthographic"}};
    for (ColorScheme scheme : galleryColorSchemes) {
        const QString schemeName = colorSchemeName(scheme);
        useColorScheme(scheme);
        Spatial::Modules modules;
        modules.camera = std::make_unique<CameraModule>();
        Spatial spatial(std::move(modules));
        SpatialView view(spatial);
        view.setDrawer(drawer(scheme));
        view.resize(1280, 800);
        view.show();
        QCoreApplication::processEvents();
        furnish(*view.sceneView()->scene());
        // The first view after a model has loaded frames the room.
        spatial.event().send(SpatialEventBridge::AddedModel{{-6, 0, -6}, {6, 3, 6}});
        QTest::qWait(700);
        for (const auto &[type, cameraName] : cameras) {
            std::optional<glm::vec3> location;
            if (type == PelmoxCameraType::firstPerson)
                location = glm::vec3(2, 1.585f, 4);
            spatial.event().send(SpatialEventBridge::SetCamera{type, location, std::nullopt});
            QTest::qWait(700); // the switch glides for 0.4 s of real time
            // Wheel steps bring the orbit camera close to the room and narrow the orthographic view to it.
            if (type == PelmoxCameraType::thirdPerson)
                spatial.camera()->currentCamera()->handleScroll({0, -130});
            else if (type == PelmoxCameraType::thirdPersonOrthographic)
                spatial.camera()->currentCamera()->handleScroll({0, -215});
            QTest::qWait(300);
            view.grab().save(app.folder().filePath(QStringLiteral("host-%1-%2.png").arg(cameraName, schemeName)));
        }
    }
    return 0;
}
