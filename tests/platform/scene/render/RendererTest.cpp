#include "RenderTesting.h"
#include "tests/support/MathConstants.h"

#include "platform/scene/Action.h"
#include "platform/scene/SceneClock.h"
#include "platform/scene/render/Renderer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

using scene::render::AntialiasingMode;

TEST_F(OffscreenRenderTest, LitFaceOfACubeIsBrighterThanItsShadedFace)
{
    auto cube = add(scene::Primitives::box(1, 1, 1), {0, 0, 0}, material({0.8f, 0.8f, 0.8f, 1}));
    cube->setEulerAngles({0, pi / 4, 0});
    addLight(scene::Light::Type::directional, {0, -pi / 2, 0}); // shines towards +x
    lookAt({0, 1.2f, 3}, {0, 0, 0});

    // The light shines along +x: the face turned towards -x receives it, the one towards +x does not.
    const QImage image = snapshot();
    const double lit = luminance(pixelAt(image, {-0.25f, 0, 0.45f}));
    const double shaded = luminance(pixelAt(image, {0.25f, 0, 0.45f}));
    EXPECT_GT(lit, shaded * 3) << lit << " vs " << shaded;
    EXPECT_GT(lit, 0.3);
}

TEST_F(OffscreenRenderTest, SunCastsAShadowOnTheGround)
{
    auto ground = add(scene::Primitives::plane(8, 8), {0, 0, 0}, material({0.7f, 0.7f, 0.7f, 1}));
    ground->setEulerAngles({-pi / 2, 0, 0});
    add(scene::Primitives::box(0.6f, 0.6f, 0.6f), {0, 1, 0}, material({0.7f, 0.2f, 0.2f, 1}));
    auto sun = addLight(scene::Light::Type::directional, {-pi / 2, 0, 0}); // straight down
    sun->light()->castsShadow = true;
    sun->light()->shadowMapSize = {512, 512};
    sun->light()->shadowColor = {0, 0, 0, 0.8f};
    sun->light()->shadowRadius = 1;
    lookAt({0, 4, 4}, {0, 0, 0});

    const QImage image = snapshot();
    const double underBox = luminance(pixelAt(image, {0, 0, 0.25f}));
    const double open = luminance(pixelAt(image, {1.5f, 0, 0.25f}));
    EXPECT_LT(underBox, open * 0.5) << underBox << " vs " << open;
}

// The shadow's edge fades over the light's shadow radius: a wide radius gives a wider band of
// partial shadow than none does, and the band falls steadily from light to shade.
TEST_F(OffscreenRenderTest, ShadowEdgeFadesOverTheShadowRadius)
{
    auto ground = add(scene::Primitives::plane(8, 8), {0, 0, 0}, material({0.7f, 0.7f, 0.7f, 1}));
    ground->setEulerAngles({-pi / 2, 0, 0});
    add(scene::Primitives::box(1, 0.2f, 1), {0, 1, 0}, material({0.7f, 0.2f, 0.2f, 1}));
    auto sun = addLight(scene::Light::Type::directional, {-pi / 2, 0, 0}); // straight down
    sun->light()->castsShadow = true;
    sun->light()->shadowMapSize = {512, 512};
    sun->light()->shadowColor = {0, 0, 0, 0.8f};
    lookAt({0, 3, 3}, {0, 0, 0});

    // Grey along the ground from under the box's middle out into the light (x 1), 0.25 in front of
    // its middle.
    const auto acrossTheEdge = [&](float radius) {
        sun->light()->shadowRadius = radius;
        const QImage image = renderer->snapshot(0, {640, 480}, scene::render::AntialiasingMode::none);
        std::vector<double> greys;
        for (float x = 0; x <= 1; x += 0.005f)
            greys.push_back(luminance(pixelAt(image, {x, 0, 0.25f})));
        return greys;
    };
    const auto partial = [](const std::vector<double> &greys) {
        const double shade = greys.front(), light = greys.back();
        return std::count_if(greys.begin(), greys.end(), [&](double g) {
            return g > shade + 0.1 * (light - shade) && g < light - 0.1 * (light - shade);
        });
    };
    const std::vector<double> hard = acrossTheEdge(0), soft = acrossTheEdge(4);
    ASSERT_LT(hard.front(), hard.back() * 0.5);
    ASSERT_LT(soft.front(), soft.back() * 0.5);
    EXPECT_GT(partial(soft), 2 * partial(hard) + 4) << partial(soft) << " vs " << partial(hard);
    for (std::size_t i = 1; i < soft.size(); ++i)
        EXPECT_GE(soft[i], soft[i - 1] - 0.01) << "at " << i;
}

// A low sun over a floor tens of metres across, so that each cascade spans a deep range of the light's
// view: the lit floor is evenly lit (no speckles of self-shadow), and a box's shadow starts at its base
// (the depth offset does not lift it off the floor), with one cascade or several.
TEST_F(OffscreenRenderTest, ShadowsOfADeepSceneNeitherSpeckleTheLitFloorNorLeaveTheirCaster)
{
    auto ground = add(scene::Primitives::plane(60, 60), {0, 0, 0}, material({0.7f, 0.7f, 0.7f, 1}, 1));
    ground->setEulerAngles({-pi / 2, 0, 0});
    add(scene::Primitives::box(1, 1, 1), {0, 0.5f, 0}, material({0.7f, 0.2f, 0.2f, 1}));
    // About 25 degrees above the horizon, shining towards -x and -z: the shadow falls beside the -x face.
    auto sun = addLight(scene::Light::Type::directional, {-0.45f, 0.6f, 0});
    sun->light()->castsShadow = true;
    sun->light()->shadowColor = {0, 0, 0, 0.8f};
    lookAt({-1, 3, 7}, {0, 0, -1});

    for (const int cascades : {1, 2, 4}) {
        SCOPED_TRACE(cascades);
        sun->light()->shadowCascadeCount = cascades;
        const QImage image = renderer->snapshot(0, {640, 480}, scene::render::AntialiasingMode::none);
        std::vector<double> lit;
        for (float x = 1.5f; x <= 4; x += 0.1f)
            for (float z = 0.5f; z <= 3; z += 0.1f)
                lit.push_back(luminance(pixelAt(image, {x, 0, z})));
        const auto [darkest, brightest] = std::minmax_element(lit.begin(), lit.end());
        EXPECT_GT(*darkest, *brightest * 0.85) << *darkest << " vs " << *brightest;
        // Three centimetres from the shaded face, along its middle.
        for (const float z : {-0.3f, 0.0f, 0.3f})
            EXPECT_LT(luminance(pixelAt(image, {-0.53f, 0, z})), *brightest * 0.5) << "z " << z;
    }
}

TEST_F(OffscreenRenderTest, RedDiffuseMaterialReadsRed)
{
    add(scene::Primitives::sphere(1, 24), {0, 0, 0}, material({0.8f, 0.02f, 0.02f, 1}));
    addLight(scene::Light::Type::directional, {-pi / 6, 0, 0});
    lookAt({0, 0, 4}, {0, 0, 0});

    const QColor centre = pixelAt(snapshot(), {0, 0, 1});
    EXPECT_GT(centre.red(), 100);
    EXPECT_GT(centre.red(), 3 * centre.green());
    EXPECT_GT(centre.red(), 3 * centre.blue());
}

// Linear light reaches the image on the sRGB curve, within one step of 8 bits, from the straight
// segment near black to white.
TEST_F(OffscreenRenderTest, LinearLightIsEncodedOnTheSrgbCurve)
{
    const std::vector<float> levels{0.001f, 0.003f, 0.01f, 0.04f, 0.1f, 0.2f, 0.35f, 0.5f, 0.7f, 0.85f, 0.95f, 1.0f};
    const auto x = [&](std::size_t i) { return (float(i) - float(levels.size() - 1) / 2) * 0.25f; };
    for (std::size_t i = 0; i < levels.size(); ++i)
        add(scene::Primitives::plane(0.25f, 1), {x(i), 0, 0}, unlit({levels[i], levels[i], levels[i], 1}));
    lookAt({0, 0, 4}, {0, 0, 0});

    const QImage image = snapshot();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double c = levels[i];
        const double encoded = c < 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
        EXPECT_NEAR(pixelAt(image, {x(i), 0, 0}).red(), encoded * 255, 1.0) << "linear " << c;
    }
}

TEST_F(OffscreenRenderTest, MetallicSphereReflectsTheEnvironmentColour)
{
    scene->lightingEnvironment.contents = uniformEnvironment({0.1f, 0.9f, 0.2f});
    add(scene::Primitives::sphere(1, 32), {0, 0, 0}, material({0.95f, 0.95f, 0.95f, 1}, 0.15f, 1));
    lookAt({0, 0, 4}, {0, 0, 0});

    // A smooth white metal seen head-on mirrors the environment: (0.1, 0.9, 0.2) is (0.35, 0.95, 0.48)
    // in sRGB.
    const QColor centre = pixelAt(snapshot(), {0, 0, 1});
    EXPECT_NEAR(centre.redF(), 0.35, 0.06);
    EXPECT_NEAR(centre.greenF(), 0.95, 0.06);
    EXPECT_NEAR(centre.blueF(), 0.48, 0.06);

    // Without the environment a metal with no lights is black.
    scene->lightingEnvironment.contents = std::monostate{};
    EXPECT_LT(luminance(pixelAt(snapshot(), {0, 0, 1})), 0.05);
}

TEST_F(OffscreenRenderTest, MultisamplingSmoothsAnEdge)
{
    auto square = add(scene::Primitives::plane(1, 1), {0, 0, 0}, unlit({1, 1, 1, 1}));
    square->setEulerAngles({0, 0, 0.3f});
    lookAt({0, 0, 3}, {0, 0, 0});

    EXPECT_EQ(partlyCoveredPixels(snapshot(AntialiasingMode::none)), 0);
    EXPECT_GT(partlyCoveredPixels(snapshot(AntialiasingMode::multisampling4X)), 40);
    // More samples than the driver offers are capped, not refused.
    EXPECT_GT(partlyCoveredPixels(snapshot(AntialiasingMode::multisampling16X)), 40);
}

TEST_F(OffscreenRenderTest, TransparentMaterialShowsWhatIsBehindIt)
{
    add(scene::Primitives::plane(2, 2), {0, 0, -1}, unlit({1, 0, 0, 1}));
    auto glass = unlit({0, 0, 1, 1});
    glass->transparency = 0.5f;
    add(scene::Primitives::plane(2, 2), {0, 0, 0}, glass);
    lookAt({0, 0, 3}, {0, 0, 0});

    const QColor blend = pixelAt(snapshot(), {0, 0, 0});
    EXPECT_GT(blend.red(), 120);
    EXPECT_GT(blend.blue(), 120);
}

TEST_F(OffscreenRenderTest, NodeOpacityFadesWithItsActionAtTheSnapshotTime)
{
    auto node = add(scene::Primitives::plane(2, 2), {0, 0, 0}, unlit({1, 1, 1, 1}));
    lookAt({0, 0, 3}, {0, 0, 0});
    EXPECT_GT(qGray(pixelAt(snapshot(), {0, 0, 0}).rgb()), 250);

    scene::SceneClock::install(std::make_shared<scene::ManualSceneClock>(0));
    node->runAction(scene::Action::fadeOut(2));
    const int halfway = qGray(pixelAt(snapshot(AntialiasingMode::none, 1), {0, 0, 0}).rgb());
    EXPECT_GT(halfway, 60);
    EXPECT_LT(halfway, 230);
    EXPECT_LT(qGray(pixelAt(snapshot(AntialiasingMode::none, 3), {0, 0, 0}).rgb()), 5);
    scene::SceneClock::install(nullptr);
}

TEST_F(OffscreenRenderTest, SnapshotHasTheRequestedSize)
{
    add(scene::Primitives::sphere(1, 16), {0, 0, 0}, material({0.5f, 0.5f, 0.5f, 1}));
    lookAt({0, 0, 4}, {0, 0, 0});
    const QImage image = renderer->snapshot(0, {1920, 1080}, AntialiasingMode::multisampling4X);
    EXPECT_EQ(image.size(), QSize(1920, 1080));
    EXPECT_TRUE(renderer->snapshot(0, {0, 0}, AntialiasingMode::none).isNull());
}

TEST_F(OffscreenRenderTest, BackgroundShowsItsColourOrImage)
{
    lookAt({0, 0, 0}, {0, 0, -1});
    scene->background.contents = glm::vec4(0.0f, 0.2f, 1.0f, 1);
    QColor centre = snapshot().pixelColor(size.width() / 2, size.height() / 2);
    EXPECT_GT(centre.blue(), 200);
    EXPECT_LT(centre.red(), 20);

    // An equirectangular image: the top half yellow (sky), the bottom half dark.
    QImage sky(64, 32, QImage::Format_RGB32);
    sky.fill(QColor(255, 230, 0));
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            sky.setPixelColor(x, y, QColor(10, 10, 10));
    scene->background.contents = sky;
    lookAt({0, 0, 0}, {0, 1, -0.3f});
    centre = snapshot().pixelColor(size.width() / 2, size.height() / 2);
    EXPECT_GT(centre.red(), 180);
    EXPECT_GT(centre.green(), 160);
    EXPECT_LT(centre.blue(), 40);
}

// The background image goes under what the scene leaves uncovered, with or without multisampling:
// through a transparent pane, along the smoothed edges of a surface, and behind a surface that writes
// no depth.
TEST_F(OffscreenRenderTest, BackgroundImageShowsWhereTheSceneLeavesItUncovered)
{
    QImage sky(64, 32, QImage::Format_RGB32);
    sky.fill(QColor(0, 255, 0));
    scene->background.contents = sky;
    auto glass = unlit({1, 0, 0, 1});
    glass->transparency = 0.5f;
    add(scene::Primitives::plane(1, 1), {-0.7f, 0, 0}, glass);
    auto overlay = unlit({1, 1, 1, 1});
    overlay->writesToDepthBuffer = false;
    add(scene::Primitives::plane(1, 1), {0.7f, 0.1f, 0}, overlay)->setEulerAngles({0, 0, 0.3f});
    lookAt({0, 0, 3}, {0, 0, 0});

    for (const AntialiasingMode mode : {AntialiasingMode::none, AntialiasingMode::multisampling4X}) {
        SCOPED_TRACE(int(mode));
        const QImage image = snapshot(mode);
        // Half the pane's red over the sky's green: 0.5 in linear light each.
        const QColor throughGlass = pixelAt(image, {-0.7f, 0, 0});
        EXPECT_NEAR(throughGlass.red(), 188, 3);
        EXPECT_NEAR(throughGlass.green(), 188, 3);
        EXPECT_LT(throughGlass.blue(), 3);
        EXPECT_EQ(pixelAt(image, {0.7f, 0.1f, 0}), QColor(Qt::white));
        // Right of the pane only the white square and the sky: its edges blend the two, never black.
        int blended = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() / 2; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                ASSERT_GE(c.green(), 253) << x << ", " << y;
                blended += c.red() > 25 && c.red() < 230;
            }
        EXPECT_EQ(blended > 20, mode != AntialiasingMode::none) << blended;
    }
}

TEST_F(OffscreenRenderTest, RadianceFileLightsAndBacksTheScene)
{
    // A 4 x 2 Radiance image of radiance (0, 2, 0): flat RGBE scanlines.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("green.hdr"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 4\n");
    for (int i = 0; i < 8; ++i)
        file.write(QByteArray::fromHex("00800082"));
    file.close();
    scene->background.contents = scene::ImageFile{path};
    scene->lightingEnvironment.contents = scene::ImageFile{path};
    scene->lightingEnvironment.intensity = 0.2f;
    add(scene::Primitives::sphere(0.5f, 24), {0, 0, 0}, material({1, 1, 1, 1}, 0.9f));
    lookAt({0, 0, 3}, {0, 0, 0});

    const QImage image = snapshot();
    const QColor background = image.pixelColor(2, 2);
    EXPECT_EQ(background.green(), 255); // 2.0 clipped
    EXPECT_LT(background.red(), 10);
    const QColor sphere = pixelAt(image, {0, 0, 0.5f});
    EXPECT_GT(sphere.green(), 100); // lit green by the environment at a fifth of its radiance
    EXPECT_LT(sphere.green(), 250);
    EXPECT_LT(sphere.red(), 40);
}

TEST_F(OffscreenRenderTest, LightingEnvironmentOfOneColourLightsEvenly)
{
    scene->lightingEnvironment.contents = glm::vec4(0.5f, 0.5f, 0.5f, 1);
    add(scene::Primitives::sphere(0.5f, 24), {0, 0, 0}, material({1, 1, 1, 1}, 1));
    lookAt({0, 0, 3}, {0, 0, 0});
    const QImage image = snapshot();
    const QColor front = pixelAt(image, {0, 0, 0.5f});
    const QColor side = pixelAt(image, {0.45f, 0, 0.2f});
    EXPECT_NEAR(front.redF(), 0.74, 0.05); // 0.5 in sRGB
    EXPECT_NEAR(side.redF(), front.redF(), 0.05);
}

TEST_F(OffscreenRenderTest, ImageFileTextureIsDrawnOnceRead)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("green.png"));
    QImage texture(16, 16, QImage::Format_RGB32);
    texture.fill(QColor(0, 200, 0));
    ASSERT_TRUE(texture.save(path));
    auto textured = unlit({1, 1, 1, 1});
    textured->diffuse.contents = scene::ImageFile{path};
    add(scene::Primitives::plane(2, 2), {0, 0, 0}, textured);
    lookAt({0, 0, 3}, {0, 0, 0});

    const QColor centre = pixelAt(snapshot(), {0, 0, 0});
    EXPECT_GT(centre.green(), 180);
    EXPECT_LT(centre.red(), 30);
}

TEST_F(OffscreenRenderTest, TextureThatFailsRendersTheColourAndIsReportedOnce)
{
    QSignalSpy failures(&renderer->renderer(), &scene::render::Renderer::textureFailed);
    auto broken = unlit({1, 1, 1, 1});
    broken->diffuse.contents = scene::ImageFile{QStringLiteral("/nonexistent/wall.png")};
    add(scene::Primitives::plane(2, 2), {0, 0, 0}, broken);
    lookAt({0, 0, 3}, {0, 0, 0});

    EXPECT_GT(qGray(pixelAt(snapshot(), {0, 0, 0}).rgb()), 250);
    snapshot();
    ASSERT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.first().at(0).toString(), QStringLiteral("/nonexistent/wall.png"));
}

TEST_F(OffscreenRenderTest, ClipElevationModifierCutsTheGeometryAboveIt)
{
    auto wall = add(scene::Primitives::plane(2, 2), {0, 0, 0}, unlit({1, 1, 1, 1}));
    wall->geometry()->shaderModifiers[scene::ShaderEntryPoint::fragment] =
        "uniform float clipElevation;\n#pragma body\nif (_modelPosition.y > clipElevation) discard;\n";
    wall->geometry()->parameters["clipElevation"] = 0.0f;
    lookAt({0, 0, 3}, {0, 0, 0});

    QImage image = snapshot();
    EXPECT_GT(qGray(pixelAt(image, {0, -0.5f, 0}).rgb()), 250);
    EXPECT_LT(qGray(pixelAt(image, {0, 0.5f, 0}).rgb()), 5);

    wall->geometry()->parameters["clipElevation"] = 0.8f;
    EXPECT_GT(qGray(pixelAt(snapshot(), {0, 0.5f, 0}).rgb()), 250);
}

TEST_F(OffscreenRenderTest, ModifierThatDoesNotCompileDrawsWithoutIt)
{
    auto wall = add(scene::Primitives::plane(2, 2), {0, 0, 0}, unlit({1, 1, 1, 1}));
    wall->geometry()->shaderModifiers[scene::ShaderEntryPoint::fragment] = "this is not GLSL";
    lookAt({0, 0, 3}, {0, 0, 0});
    EXPECT_GT(qGray(pixelAt(snapshot(), {0, 0, 0}).rgb()), 250);
}

TEST_F(OffscreenRenderTest, ImagesAppearUprightOnTheirTextureCoordinates)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixelColor(x, y, Qt::red);
    auto textured = unlit({1, 1, 1, 1});
    textured->diffuse.contents = image;
    add(scene::Primitives::plane(2, 2), {0, 0, 0}, textured);
    lookAt({0, 0, 3}, {0, 0, 0});

    const QImage shot = snapshot();
    EXPECT_GT(pixelAt(shot, {0, 0.5f, 0}).red(), 200);
    EXPECT_GT(pixelAt(shot, {0, -0.5f, 0}).blue(), 200);
}

TEST_F(OffscreenRenderTest, NormalMapTiltsTheShading)
{
    // Every texel's normal leans towards +u (+x on the plane).
    QImage tilted(4, 4, QImage::Format_RGB32);
    tilted.fill(QColor::fromRgbF(0.5f + 0.5f * 0.6f, 0.5f, 0.5f + 0.5f * 0.8f));
    auto bumpy = material({0.8f, 0.8f, 0.8f, 1}, 0.9f);
    bumpy->normal.contents = tilted;
    add(scene::Primitives::plane(2, 2), {0, 0, 0}, bumpy);
    lookAt({0, 0, 3}, {0, 0, 0});

    // Light shining towards -x, coming from +x, at 60 degrees from the plane's normal.
    auto light = addLight(scene::Light::Type::directional, {0, pi / 3, 0});
    const double fromTiltSide = luminance(pixelAt(snapshot(), {0, 0, 0}));
    light->setEulerAngles({0, -pi / 3, 0});
    const double fromOtherSide = luminance(pixelAt(snapshot(), {0, 0, 0}));
    EXPECT_GT(fromTiltSide, fromOtherSide * 2) << fromTiltSide << " vs " << fromOtherSide;
}

TEST_F(OffscreenRenderTest, AmbientOcclusionDarkensAnInnerCorner)
{
    scene->lightingEnvironment.contents = glm::vec4(1, 1, 1, 1);
    auto floor = add(scene::Primitives::plane(4, 4), {0, 0, 0}, material({0.8f, 0.8f, 0.8f, 1}, 1));
    floor->setEulerAngles({-pi / 2, 0, 0});
    add(scene::Primitives::plane(4, 2), {0, 1, -1}, material({0.8f, 0.8f, 0.8f, 1}, 1));
    lookAt({0, 1.5f, 2.5f}, {0, 0.2f, -1});
    camera->camera()->screenSpaceAmbientOcclusionRadius = 0.5;
    camera->camera()->screenSpaceAmbientOcclusionBias = 0.01;

    const glm::vec3 corner{0, 0.03f, -0.97f}, open{0, 0, 1};
    const QImage without = snapshot();
    camera->camera()->screenSpaceAmbientOcclusionIntensity = 1;
    const QImage with = snapshot();
    EXPECT_LT(luminance(pixelAt(with, corner)), luminance(pixelAt(without, corner)) - 0.07);
    EXPECT_NEAR(luminance(pixelAt(with, open)), luminance(pixelAt(without, open)), 0.03);

    // The kernel turns over a 4 x 4 pattern of pixels; none of it shows along the darkened corner.
    const QPoint middle = pixelPoint(with, corner);
    int steepest = 0;
    for (int y = middle.y() - 4; y <= middle.y() + 4; ++y)
        for (int x = middle.x() - 40; x < middle.x() + 40; ++x)
            steepest = std::max(steepest, std::abs(qGray(with.pixel(x + 1, y)) - qGray(with.pixel(x, y))));
    EXPECT_LE(steepest, 2);
}

TEST_F(OffscreenRenderTest, BloomSpreadsLightAboveTheThreshold)
{
    add(scene::Primitives::plane(0.4f, 0.4f), {0, 0, 0}, unlit({8, 8, 8, 1}));
    lookAt({0, 0, 3}, {0, 0, 0});
    const glm::vec3 beside{0.32f, 0, 0};
    EXPECT_LT(qGray(pixelAt(snapshot(), beside).rgb()), 5);

    camera->camera()->bloomIntensity = 1;
    camera->camera()->bloomThreshold = 2;
    camera->camera()->bloomBlurRadius = 24;
    EXPECT_GT(qGray(pixelAt(snapshot(), beside).rgb()), 40);
    // Below the threshold nothing spreads.
    camera->camera()->bloomThreshold = 10;
    EXPECT_LT(qGray(pixelAt(snapshot(), beside).rgb()), 5);
}

// The blur keeps the light it spreads: over an evenly lit view, bloom adds exactly the light above
// the threshold, whatever the radius (none, a few texels, the widest the pass offers, beyond it).
TEST_F(OffscreenRenderTest, BloomOfAnEvenViewAddsTheLightAboveTheThreshold)
{
    add(scene::Primitives::plane(40, 40), {0, 0, 0}, unlit({0.5f, 0.5f, 0.5f, 1}));
    lookAt({0, 0, 3}, {0, 0, 0});
    camera->camera()->bloomIntensity = 1;
    camera->camera()->bloomThreshold = 0.25;
    const auto encoded = [](double c) { return (1.055 * std::pow(c, 1 / 2.4) - 0.055) * 255; };
    for (const double radius : {0.0, 6.0, 13.0, 24.0, 64.0, 200.0}) {
        camera->camera()->bloomBlurRadius = radius;
        const QImage image = snapshot();
        for (const glm::vec3 at : {glm::vec3(0), glm::vec3(-0.8f, 0.5f, 0), glm::vec3(0.9f, -0.4f, 0)})
            EXPECT_NEAR(pixelAt(image, at).red(), encoded(0.5 + 0.25), 1.0)
                << "radius " << radius << " at " << at.x << ", " << at.y;
    }
}
