/*
 * Builds a scene in code, with one checker texture and one material shared by a square grid of
 * spheres and the floor. The sphere mesh comes first because its triangle count decides the grid's
 * side, which then sizes and places the floor. The camera node is both added to the scene and
 * handed back through the reference parameter.
 */
#include "MillionTriangleInterior.h"

#include "platform/scene/Primitives.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cmath>

using namespace scene;

QImage checkerTexture()
{
    QImage image(256, 256, QImage::Format_RGB32);
    QPainter painter(&image);
    // The 8 x 8 squares of 32 pixels cover all 256 x 256, which matters because a new QImage
    // starts uninitialised.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            painter.fillRect(x * 32, y * 32, 32, 32, (x + y) % 2 ? QColor(170, 120, 80) : QColor(220, 200, 170));
    return image;
}

std::shared_ptr<Scene> millionTriangleInterior(Node::Ptr &camera)
{
    auto made = std::make_shared<Scene>();
    auto textured = Material::make();
    textured->lightingModel = LightingModel::physicallyBased;
    textured->diffuse.contents = checkerTexture();
    const MeshData sphere = Primitives::sphereMesh(0.4f, 70);
    // Rounded up so the grid reaches a million: at 9,000 triangles a sphere, say, the root of
    // 111.1 is 10.54, so side is 11 and 121 spheres are made.
    const int side = int(std::ceil(std::sqrt(1e6 / double(sphere.triangleCount()))));
    for (int i = 0; i < side * side; ++i) {
        auto node = Node::make();
        node->setGeometry(Geometry::make(sphere, {textured}));
        node->setPosition({float(i % side) - side / 2.0f, 0.4f, -float(i / side)});
        made->rootNode()->addChild(node);
    }
    auto floor = Node::make();
    floor->setGeometry(Primitives::box(float(side) + 2, 0.1f, float(side) + 2));
    floor->geometry()->materials = {textured};
    // Lowering the 0.1 high box by half its height puts its top at y = 0.
    floor->setPosition({0, -0.05f, -side / 2.0f});
    made->rootNode()->addChild(floor);

    auto sun = Light::make(Light::Type::directional);
    sun->castsShadow = true;
    sun->shadowCascadeCount = 2;
    auto sunNode = Node::make();
    sunNode->setLight(sun);
    sunNode->setEulerAngles({-0.8f, 0.6f, 0});
    made->rootNode()->addChild(sunNode);

    camera = Node::make();
    auto lens = Camera::make();
    lens->wantsHDR = true;
    lens->zNear = 0.1;
    lens->zFar = 200;
    camera->setCamera(lens);
    camera->setPosition({0, 3, 3});
    camera->setEulerAngles({-0.35f, 0, 0});
    made->rootNode()->addChild(camera);
    return made;
}
