/*
 * Builds a fixed furnished interior in code, so that tests can render the same room each time and
 * compare pixels at known places. Small helpers make materials, boxes and painted textures, and
 * ReferenceScene::make() assembles them under the scene's root node. Lengths are in metres, with
 * the floor's top at y = 0 and the window towards -z. The returned camera and sun are nodes of
 * that same graph, so moving them through the result changes what is rendered. The tests' pixel
 * rectangles depend on this layout and framing, so moving furniture or the camera means measuring
 * them again.
 */
#include "ReferenceScene.h"

#include "platform/asset/SkyTexture.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/render/FloatImage.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

using scene::Material;
using scene::Node;

// Makes a new material on each call, so changing one result leaves the others alone. Callers with
// a texture pass a placeholder colour and then overwrite diffuse.contents with an image.
Material::Ptr surface(const glm::vec4 &colour, float roughness, float metalness = 0)
{
    auto material = Material::make();
    material->lightingModel = scene::LightingModel::physicallyBased;
    material->diffuse.contents = colour;
    material->roughness.contents = roughness;
    material->metalness.contents = metalness;
    return material;
}

// Takes full edge lengths and the centre, not a corner, which is why callers add half a thickness
// to make faces meet. The material is shared by pointer: boxes given the same one change together.
Node::Ptr box(const char *name, const glm::vec3 &size, const glm::vec3 &centre, const Material::Ptr &material)
{
    auto geometry = scene::Primitives::box(size.x, size.y, size.z);
    geometry->materials = {material};
    auto node = Node::make(name);
    node->setGeometry(geometry);
    node->setPosition(centre);
    return node;
}

// Oak planks: long boards of slightly different tone with grain streaks.
QImage planks()
{
    QImage image(512, 512, QImage::Format_RGB32);
    QPainter painter(&image);
    // The fixed seed restarts the same random sequence on each call, so the floor and the table
    // get the same planks.
    QRandomGenerator random(7);
    const int boardWidth = 64;
    for (int column = 0; column < image.width() / boardWidth; ++column) {
        // Starting up to 199 pixels above the image staggers the end joints between columns. With
        // y = -120 and a length of 300, the next board starts at 180; the last one may run past
        // the bottom edge, where the painter clips it.
        int y = -int(random.bounded(200));
        while (y < image.height()) {
            const int length = 220 + int(random.bounded(180));
            const QColor tone = QColor::fromHsvF(0.075f + float(random.bounded(0.012)),
                                                 0.55f + float(random.bounded(0.1)),
                                                 0.55f + float(random.bounded(0.12)));
            painter.fillRect(column * boardWidth, y, boardWidth, length, tone);
            for (int streak = 0; streak < 14; ++streak) {
                painter.setPen(QPen(tone.darker(108 + int(random.bounded(14))), 1 + random.bounded(2)));
                const int x = column * boardWidth + int(random.bounded(boardWidth));
                // A streak leans at most 2 pixels sideways. What spills to the right is painted
                // over by the next column's boards.
                painter.drawLine(x, y, x + int(random.bounded(5)) - 2, y + length);
            }
            painter.setPen(QPen(tone.darker(170), 2));
            painter.drawLine(column * boardWidth, y, column * boardWidth + boardWidth, y);
            y += length;
        }
        // The seam between columns comes after the boards, whose fills would otherwise cover it.
        painter.setPen(QPen(QColor(40, 26, 16), 2));
        painter.drawLine(column * boardWidth, 0, column * boardWidth, image.height());
    }
    return image;
}

// A woven rug: a border and a diamond pattern.
QImage rug()
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(150, 52, 40));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(222, 196, 150), 10));
    painter.drawRect(18, 18, 220, 220);
    painter.setPen(QPen(QColor(48, 58, 92), 6));
    // Two families of 45 degree lines, 32 pixels apart, cross into diamonds 32 pixels wide and
    // high. The range starts left of the image and ends right of it so that slanted lines also
    // fill the corners of the band from y = 40 to 216.
    for (int i = -256; i < 512; i += 32) {
        painter.drawLine(i, 40, i + 176, 216);
        painter.drawLine(i + 176, 40, i, 216);
    }
    return image;
}

QImage skyImage()
{
    const asset::SkyTexture sky(1024, 512);
    return scene::render::floatImage(sky.image());
}

// The parts are placed around a point on the floor, so yaw turns the chair on the spot. The legs
// end at 0.43, where the seat begins, and the back rises from the seat's top at 0.47. The back is
// on the -z side: with yaw 0 the sitter faces +z.
void addChair(const Node::Ptr &parent, const glm::vec3 &at, float yaw, const Material::Ptr &wood)
{
    auto chair = Node::make("chair");
    chair->setPosition(at);
    chair->setEulerAngles({0, yaw, 0});
    chair->addChild(box("seat", {0.46f, 0.04f, 0.46f}, {0, 0.45f, 0}, wood));
    chair->addChild(box("back", {0.46f, 0.48f, 0.035f}, {0, 0.71f, -0.215f}, wood));
    for (const float x : {-0.2f, 0.2f})
        for (const float z : {-0.2f, 0.2f})
            chair->addChild(box("leg", {0.035f, 0.43f, 0.035f}, {x, 0.215f, z}, wood));
    parent->addChild(chair);
}

} // namespace

ReferenceScene ReferenceScene::make()
{
    ReferenceScene result;
    result.scene = std::make_shared<scene::Scene>();
    const QImage sky = skyImage();
    result.scene->background.contents = sky;
    result.scene->lightingEnvironment.contents = sky;
    result.scene->lightingEnvironment.intensity = 0.45f;
    const Node::Ptr &root = result.scene->rootNode();

    // Room: 6 m wide (x), 5 m deep (z), 2.8 m high; the window in the back wall faces -z, the sun.
    const float width = 6, depth = 5, height = 2.8f, wall = 0.15f;
    const auto plaster = surface({0.86f, 0.82f, 0.75f, 1}, 0.9f);
    auto floorMaterial = surface({1, 1, 1, 1}, 0.45f);
    floorMaterial->diffuse.contents = planks();
    // Scaling stretches texture coordinates from 0..1 to 0..2.5, which turns the image's 8 boards
    // into 20. Coordinates beyond 1 need the repeat wrap set below.
    floorMaterial->diffuse.contentsTransform = glm::scale(glm::mat4(1), glm::vec3(2.5f, 2.5f, 1));
    floorMaterial->diffuse.wrapS = floorMaterial->diffuse.wrapT = scene::WrapMode::repeat;
    // The effects test finds this node by its name and lowers its first material's roughness, so
    // keep the name and give the floor a material of its own.
    root->addChild(box("floor", {width, 0.1f, depth}, {0, -0.05f, 0}, floorMaterial));
    root->addChild(box("ceiling", {width, 0.1f, depth}, {0, height + 0.05f, 0}, plaster));
    // Walls stand outside the room's measurements: this one's centre is at x = -3.075, which
    // leaves its inner face at exactly -3.
    root->addChild(box("leftWall", {wall, height, depth}, {-width / 2 - wall / 2, height / 2, 0}, plaster));
    root->addChild(box("rightWall", {wall, height, depth}, {width / 2 + wall / 2, height / 2, 0}, plaster));
    root->addChild(box("frontWall", {width, height, wall}, {0, height / 2, depth / 2 + wall / 2}, plaster));

    // The opening is 2.4 wide and reaches from 0.8 to 2.3 in height. Four boxes surround it, as no
    // hole is cut: the side pieces are 3 - 1.2 = 1.8 wide, centred at x = ±2.1.
    const float sill = 0.8f, lintel = 2.3f, halfOpening = 1.2f, backZ = -depth / 2 - wall / 2;
    root->addChild(box("wallBelowWindow", {width, sill, wall}, {0, sill / 2, backZ}, plaster));
    root->addChild(box("wallAboveWindow", {width, height - lintel, wall}, {0, (height + lintel) / 2, backZ}, plaster));
    const float side = width / 2 - halfOpening;
    for (const float sign : {-1.0f, 1.0f})
        root->addChild(box("wallBesideWindow", {side, lintel - sill, wall},
                           {sign * (halfOpening + side / 2), (sill + lintel) / 2, backZ}, plaster));
    const auto frame = surface({0.93f, 0.93f, 0.92f, 1}, 0.4f);
    root->addChild(box("sill", {2 * halfOpening + 0.1f, 0.04f, wall + 0.1f}, {0, sill + 0.02f, backZ + 0.03f}, frame));
    root->addChild(box("mullion", {0.05f, lintel - sill, 0.06f}, {0, (sill + lintel) / 2, backZ}, frame));
    auto glass = surface({0.2f, 0.24f, 0.25f, 1}, 0.05f);
    // Here 1 means opaque, so 0.12 lets most of the view through.
    glass->transparency = 0.12f;
    glass->doubleSided = true;
    auto pane = box("pane", {2 * halfOpening, lintel - sill, 0.01f}, {0, (sill + lintel) / 2, backZ}, glass);
    // The pane fills the whole opening; if it cast a shadow, it would keep the sun out of the
    // room.
    pane->setCastsShadow(false);
    root->addChild(pane);

    // A lawn outside the window.
    auto lawn = box("lawn", {60, 0.1f, 40}, {0, -0.12f, backZ - wall - 20}, surface({0.07f, 0.15f, 0.03f, 1}, 0.95f));
    root->addChild(lawn);

    auto rugMaterial = surface({1, 1, 1, 1}, 0.95f);
    rugMaterial->diffuse.contents = rug();
    root->addChild(box("rug", {2.6f, 0.01f, 1.9f}, {0, 0.005f, -0.3f}, rugMaterial));

    // Table and chairs.
    auto wood = surface({0.75f, 0.6f, 0.5f, 1}, 0.5f);
    wood->diffuse.contents = planks();
    auto table = Node::make("table");
    table->setPosition({0, 0, -0.3f});
    // The top spans 0.70 to 0.75 in height, resting on the legs. The sphere and the vase use that
    // 0.75 but hang from the root, so moving the table does not take them along.
    table->addChild(box("top", {1.6f, 0.05f, 0.9f}, {0, 0.725f, 0}, wood));
    for (const float x : {-0.72f, 0.72f})
        for (const float z : {-0.38f, 0.38f})
            table->addChild(box("leg", {0.06f, 0.7f, 0.06f}, {x, 0.35f, z}, wood));
    root->addChild(table);
    const auto seat = surface({0.2f, 0.27f, 0.3f, 1}, 0.7f);
    addChair(root, {-0.4f, 0, -1.05f}, 0, seat);
    // Half a turn makes this chair face the table from the camera's side.
    addChair(root, {0.4f, 0, 0.45f}, float(M_PI), seat);

    // A chrome sphere and a glass vase on the table.
    auto chrome = scene::Primitives::sphere(0.13f);
    chrome->materials = {surface({0.95f, 0.93f, 0.9f, 1}, 0.08f, 1)};
    auto ball = Node::make("chromeSphere");
    ball->setGeometry(chrome);
    ball->setPosition({-0.35f, 0.75f + 0.13f, -0.3f});
    root->addChild(ball);

    auto vaseGeometry = scene::Primitives::cylinder(0.09f, 0.32f);
    auto vaseGlass = surface({0.7f, 0.88f, 0.85f, 1}, 0.04f);
    vaseGlass->transparency = 0.12f;
    vaseGeometry->materials = {vaseGlass};
    auto vase = Node::make("glassVase");
    vase->setGeometry(vaseGeometry);
    vase->setPosition({0.35f, 0.75f + 0.16f, -0.15f});
    root->addChild(vase);

    // Light bounced off the sunlit floor and walls, which the renderer does not trace.
    auto bounce = scene::Light::make(scene::Light::Type::ambient);
    bounce->intensity = 120;
    bounce->color = {1.0f, 0.86f, 0.72f, 1};
    auto bounceNode = Node::make("bounce");
    bounceNode->setLight(bounce);
    root->addChild(bounceNode);

    // The sun of the sky image: 25 degrees up towards -z.
    auto light = scene::Light::make(scene::Light::Type::directional);
    light->intensity = 4000;
    light->color = {1.0f, 0.93f, 0.82f, 1};
    light->castsShadow = true;
    light->shadowRadius = 2;
    light->shadowColor = {0, 0, 0, 0.85f};
    light->shadowCascadeCount = 2;
    light->shadowMapSize = {2048, 2048};
    result.sun = Node::make("sun");
    result.sun->setLight(light);
    // Shines along its -z: from -z towards +z and down.
    result.sun->setEulerAngles({glm::radians(-25.0f), float(M_PI), 0});
    root->addChild(result.sun);

    auto camera = scene::Camera::make();
    camera->fieldOfView = 62;
    camera->zNear = 0.05;
    camera->zFar = 100;
    camera->wantsHDR = true;
    camera->exposureOffset = 0.3;
    camera->saturation = 0.95;
    camera->screenSpaceAmbientOcclusionIntensity = 1;
    camera->screenSpaceAmbientOcclusionRadius = 0.4;
    camera->screenSpaceAmbientOcclusionBias = 0.01;
    camera->bloomIntensity = 0.6;
    camera->bloomThreshold = 1.5;
    camera->bloomBlurRadius = 24;
    result.camera = Node::make("camera");
    result.camera->setCamera(camera);
    result.camera->setPosition({2.3f, 1.55f, 2.1f});
    const glm::vec3 target{-0.3f, 0.9f, -1.6f};
    const glm::vec3 forward = glm::normalize(target - result.camera->position());
    // The position must be set before this, because the direction is computed from it. quatLookAt
    // expects a unit vector that is not parallel to the up axis; here it is about (-0.57, -0.14,
    // -0.81).
    result.camera->setOrientation(glm::quatLookAt(forward, glm::vec3(0, 1, 0)));
    root->addChild(result.camera);
    return result;
}
