#include "scene/modules/MaterialsModule.h"

#include "scene/Spatial.h"

#include "platform/scene/Camera.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"

#include "tests/support/QtWait.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

using E = SpatialEventBridge;
using scene::Material;

// Three quads side by side over the upper half of a 300 x 100 view, seen through an orthographic
// camera that shows x in [-3, 3] and y in [-1, 1]: element i covers x in [2i - 3, 2i - 1], y in
// [0, 1]. Two materials, so element 2 shows material 0.
class MaterialsModuleTest : public testing::Test {
protected:
    void SetUp() override
    {
        scene::MeshData mesh;
        for (int i = 0; i < 3; ++i) {
            const float left = float(2 * i - 3);
            const auto base = std::uint32_t(mesh.positions.size());
            mesh.positions.insert(mesh.positions.end(),
                                  {{left, 0, 0}, {left + 2, 0, 0}, {left + 2, 1, 0}, {left, 1, 0}});
            mesh.elements.push_back({base, base + 1, base + 2, base, base + 2, base + 3});
        }
        mesh.normals = mesh.computeNormals();
        first->name = "first";
        second->name = "second";
        auto wall = scene::Node::make("wall");
        wall->setGeometry(scene::Geometry::make(std::move(mesh), {first, second}));
        scene->rootNode()->addChild(wall);
        geometry = wall->geometry();

        auto camera = scene::Camera::make();
        camera->usesOrthographicProjection = true;
        camera->orthographicScale.set(1);
        auto eye = scene::Node::make("eye");
        eye->setCamera(camera);
        eye->setPosition({0, 0, 5});
        scene->rootNode()->addChild(eye);
        view.setScene(scene);
        view.setPointOfView(eye);
        view.resize(300, 100);

        Spatial::Modules modules;
        modules.materials = std::make_unique<MaterialsModule>();
        spatial = std::make_unique<Spatial>(std::move(modules));
        spatial->setUpModules(&view);
    }

    // Sends from a thread of its own, as drops and drawers may.
    void sendFromWorker(const E &value)
    {
        std::thread([&] { spatial->event().send(value); }).join();
    }

    // Lets the main thread run what the worker queued.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // View points (origin at the bottom left) over element 2 and element 0, and one over nothing.
    const QPointF overElementTwo{250, 75};
    const QPointF overElementZero{50, 75};
    const QPointF overBackground{150, 25};

    Material::Ptr first = Material::make();
    Material::Ptr second = Material::make();
    scene::Geometry::Ptr geometry;
    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    scene::render::SceneView view;
    std::unique_ptr<Spatial> spatial;
};

TEST_F(MaterialsModuleTest, SelectingOverElementTwoHandsOverMaterialZeroOnTheMainThread)
{
    std::vector<Material::Ptr> selected;
    bool onMainThread = false;
    sendFromWorker(E::SelectMaterial{overElementTwo, [&](const Material::Ptr &material) {
                                         selected.push_back(material);
                                         onMainThread = QThread::currentThread() == qApp->thread();
                                     }});
    ASSERT_TRUE(waitFor([&] { return !selected.empty(); }));
    EXPECT_EQ(selected, std::vector{first});
    EXPECT_TRUE(onMainThread);

    spatial->event().send(E::SelectMaterial{overBackground, [&](const Material::Ptr &m) { selected.push_back(m); }});
    settle();
    EXPECT_EQ(selected.size(), 1u);
}

TEST_F(MaterialsModuleTest, ApplyingOverElementTwoReplacesTheSharedMaterialZero)
{
    const Material::Ptr chosen = Material::make();
    sendFromWorker(E::ApplyMaterial{overElementTwo, chosen});
    ASSERT_TRUE(waitFor([&] { return geometry->materials[0] == chosen; }));
    EXPECT_EQ(geometry->materials, (std::vector{chosen, second}));
    EXPECT_EQ(geometry->materialForElement(0), chosen); // element 0 shares the place

    spatial->event().send(E::ApplyMaterial{overBackground, Material::make()});
    settle();
    EXPECT_EQ(geometry->materials, (std::vector{chosen, second}));
}

TEST_F(MaterialsModuleTest, AnImageDroppedOnElementTwoPaintsACopyOfMaterialZero)
{
    first->roughness.contents = 0.8f;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The drop point's origin is the top left: y = 25 is the upper half.
    sendFromWorker(E::ApplyImage{QPointF(250, 25), picture});
    ASSERT_TRUE(waitFor([&] { return geometry->materials[0] != first; }));
    const Material::Ptr painted = geometry->materials[0];
    ASSERT_TRUE(std::holds_alternative<QImage>(painted->diffuse.contents));
    EXPECT_EQ(std::get<QImage>(painted->diffuse.contents), picture);
    EXPECT_EQ(painted->name, "first");
    EXPECT_EQ(painted->roughness.number(), 0.8f);
    EXPECT_EQ(first->diffuse.color(), glm::vec4(1, 1, 1, 1)); // the original stays as it was
    EXPECT_EQ(geometry->materials[1], second);

    // Over the background (the lower half, in top-left coordinates) nothing changes.
    spatial->event().send(E::ApplyImage{QPointF(50, 75), picture});
    settle();
    EXPECT_EQ(geometry->materials, (std::vector{painted, second}));
}

TEST_F(MaterialsModuleTest, AGeometryWithoutMaterialsIsLeftAlone)
{
    geometry->materials.clear();
    bool called = false;
    spatial->event().send(E::SelectMaterial{overElementZero, [&](const Material::Ptr &) { called = true; }});
    spatial->event().send(E::ApplyMaterial{overElementZero, Material::make()});
    settle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(geometry->materials.empty());
}

} // namespace
