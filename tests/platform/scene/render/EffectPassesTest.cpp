#include "RenderTesting.h"

#include "platform/scene/render/ExposureAdaptationPass.h"
#include "platform/scene/render/FrameStatistics.h"
#include "platform/scene/render/Renderer.h"
#include "platform/scene/render/ShaderProgramCache.h"
#include "platform/scene/render/ShaderSources.h"
#include "platform/scene/render/ToneMapPass.h"

#include <QOpenGLFramebufferObject>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

using scene::render::AntialiasingMode;

namespace {

// Vertical black and white stripes, eight across.
QImage stripes()
{
    QImage image(64, 64, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int i = 0; i < 8; ++i)
        painter.fillRect(i * 8, 0, 8, 64, i % 2 ? Qt::white : Qt::black);
    return image;
}

// Mean absolute difference between horizontal neighbours in a square around a pixel: how sharp the
// stripes there are.
double sharpness(const QImage &image, QPoint centre, int half)
{
    double sum = 0;
    int count = 0;
    for (int y = centre.y() - half; y <= centre.y() + half; ++y)
        for (int x = centre.x() - half; x < centre.x() + half; ++x) {
            sum += std::abs(qGray(image.pixel(x + 1, y)) - qGray(image.pixel(x, y)));
            ++count;
        }
    return sum / count;
}

// The bright spot of an image (above half the peak): its area in pixels and how round it is, its
// area over that of the circle about its centroid through its farthest pixel (1 for a disc, 0.41 for
// a triangle).
struct Spot {
    int area = 0;
    double roundness = 0;
};

Spot brightSpot(const QImage &image)
{
    int peak = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            peak = std::max(peak, qGray(image.pixel(x, y)));
    std::vector<QPointF> spot;
    QPointF centroid;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) * 2 > peak) {
                spot.emplace_back(x + 0.5, y + 0.5);
                centroid += spot.back();
            }
    if (spot.empty())
        return {};
    centroid /= double(spot.size());
    double farthest = 0;
    for (const QPointF &p : spot)
        farthest = std::max(farthest, std::hypot(p.x() - centroid.x(), p.y() - centroid.y()) + 0.5);
    return {int(spot.size()), double(spot.size()) / (M_PI * farthest * farthest)};
}

int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

double meanGrey(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (image.width() * image.height());
}

} // namespace

class EffectPassesTest : public OffscreenRenderTest {
protected:
    // Where a world point lands in an image of the fixture's camera.
    QPoint pixelOf(const QImage &image, const glm::vec3 &world) const
    {
        const glm::vec4 clip = camera->camera()->projection(double(image.width()) / image.height())
                               * glm::inverse(camera->worldTransform()) * glm::vec4(world, 1);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {int((ndc.x * 0.5f + 0.5f) * float(image.width())), int((0.5f - ndc.y * 0.5f) * float(image.height()))};
    }

    // A grey plane filling the view under ambient light of that intensity, seen by an HDR camera whose
    // exposure adapts at that speed both ways.
    scene::Camera &adaptingView(float ambient, float speed)
    {
        addLight(scene::Light::Type::ambient, {0, 0, 0}, ambient);
        add(scene::Primitives::plane(6, 6), {0, 0, 0}, material({0.8f, 0.8f, 0.8f, 1}, 1));
        lookAt({0, 0, 2}, {0, 0, 0});
        scene::Camera &lens = *camera->camera();
        lens.wantsHDR = true;
        lens.wantsExposureAdaptation = true;
        lens.exposureAdaptationBrighteningSpeedFactor = speed;
        lens.exposureAdaptationDarkeningSpeedFactor = speed;
        return lens;
    }
};

TEST_F(EffectPassesTest, DepthOfFieldBlursTheFarObjectAndKeepsTheFocusedOneSharp)
{
    auto striped = unlit({1, 1, 1, 1});
    striped->diffuse.contents = stripes();
    const glm::vec3 nearCentre{-0.4f, 0, -2}, farCentre{2.5f, 0, -12};
    // Both about 36 pixels wide, stripes of 4.5 pixels.
    add(scene::Primitives::plane(0.25f, 0.25f), nearCentre, striped);
    add(scene::Primitives::plane(1.5f, 1.5f), farCentre, striped);
    scene->background.contents = glm::vec4(0.5f, 0.5f, 0.5f, 1);
    lookAt({0, 0, 0}, {0, 0, -1});
    auto &lens = *camera->camera();
    lens.focusDistance = 2;
    lens.fStop = 0.1;

    const QSize large{320, 240};
    const QImage sharp = renderer->snapshot(0, large, AntialiasingMode::none);
    lens.wantsDepthOfField = true;
    const QImage blurred = renderer->snapshot(0, large, AntialiasingMode::none);

    const QPoint nearPixel = pixelOf(sharp, nearCentre), farPixel = pixelOf(sharp, farCentre);
    ASSERT_GT(sharpness(sharp, nearPixel, 15), 20);
    ASSERT_GT(sharpness(sharp, farPixel, 15), 20);
    EXPECT_GT(sharpness(blurred, nearPixel, 15), 0.8 * sharpness(sharp, nearPixel, 15));
    EXPECT_LT(sharpness(blurred, farPixel, 15), 0.35 * sharpness(sharp, farPixel, 15));
    // Blurring mixes the stripes' light (half of white: 188 in sRGB); it does not darken or brighten it.
    EXPECT_NEAR(qGray(blurred.pixel(farPixel)), 188, 25);

    // Focused on the far plane instead, the near one blurs.
    lens.focusDistance = 12;
    const QImage refocused = renderer->snapshot(0, large, AntialiasingMode::none);
    EXPECT_LT(sharpness(refocused, nearPixel, 15), 0.35 * sharpness(sharp, nearPixel, 15));
    EXPECT_GT(sharpness(refocused, farPixel, 15), 0.8 * sharpness(sharp, farPixel, 15));

    // Off again, the frame is as sharp as before.
    lens.wantsDepthOfField = false;
    EXPECT_EQ(renderer->snapshot(0, large, AntialiasingMode::none), sharp);
}

TEST_F(EffectPassesTest, MoreApertureBladesGiveARounderHighlight)
{
    // A small bright light far behind the focus plane, on black.
    add(scene::Primitives::plane(0.15f, 0.15f), {0, 0, -20}, unlit({60, 60, 60, 1}));
    lookAt({0, 0, 0}, {0, 0, -1});
    auto &lens = *camera->camera();
    lens.wantsDepthOfField = true;
    lens.focusDistance = 1;
    lens.fStop = 0.05;

    const auto highlight = [&](int blades) {
        lens.apertureBladeCount = blades;
        return brightSpot(renderer->snapshot(0, {640, 480}, AntialiasingMode::none));
    };
    const Spot triangle = highlight(3), hexagon = highlight(6), twelve = highlight(12);
    // The spot is about as large as the largest blur, 12 pixels in radius (2.5 % of the height), grown
    // by the light's own few pixels, which also round the corners a little.
    EXPECT_GT(triangle.area, 150);
    EXPECT_GT(twelve.area, 400);
    EXPECT_LT(twelve.area, 900);
    EXPECT_LT(triangle.roundness, 0.65);
    EXPECT_GT(hexagon.roundness, triangle.roundness + 0.15);
    EXPECT_GT(twelve.roundness, 0.85);
    EXPECT_GT(twelve.roundness, hexagon.roundness);
}

TEST_F(EffectPassesTest, ExposureAdaptationBrightensADarkSceneOverSceneTime)
{
    scene::Camera &lens = adaptingView(15, 1);

    const QImage start = snapshot(AntialiasingMode::none, 0);
    const QImage second = snapshot(AntialiasingMode::none, 1);
    const QImage later = snapshot(AntialiasingMode::none, 4);
    EXPECT_LT(meanGrey(start), 40);
    EXPECT_GT(meanGrey(second), meanGrey(start) + 20);
    EXPECT_GT(meanGrey(later), meanGrey(second) + 10);
    EXPECT_GT(meanGrey(later), 90); // near middle grey once used to the dark

    // The same scene time gives the same pixels: asked again after a later time, and asked first of
    // another renderer; stepping there through earlier frames differs only by rounding.
    const QImage again = snapshot(AntialiasingMode::none, 1);
    scene::render::OffscreenRenderer other;
    other.scene = scene;
    other.pointOfView = camera;
    const QImage fresh = other.snapshot(1, size, AntialiasingMode::none);
    EXPECT_EQ(again, fresh);
    EXPECT_LE(largestDifference(second, fresh), 1);

    // Without adaptation the exposure stays where it started.
    lens.wantsExposureAdaptation = false;
    EXPECT_EQ(snapshot(AntialiasingMode::none, 4), start);
}

TEST_F(EffectPassesTest, ExposureAdaptationWeighsEveryPartOfThePicture)
{
    // A bright patch darkens the settled exposure, as much in one corner of the picture as in another.
    adaptingView(1000, 4);
    const auto centre = [](const QImage &image) { return qGray(image.pixel(image.width() / 2, image.height() / 2)); };
    // Adapted from scene time 0 to a time when the exposure has settled.
    const auto settled = [&] {
        snapshot(AntialiasingMode::none, 0);
        return snapshot(AntialiasingMode::none, 8);
    };
    const int withoutPatch = centre(settled());
    auto bright = unlit({1, 1, 1, 1});
    bright->diffuse.intensity = 50;
    auto patch = add(scene::Primitives::plane(0.5f, 0.5f), {0, 0, 0}, bright);
    std::vector<int> centres;
    for (const glm::vec2 corner : {glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(-1, -1), glm::vec2(1, -1)}) {
        patch->setPosition(glm::vec3(corner * glm::vec2(0.7f, 0.4f), 0.01f));
        const QImage image = settled();
        ASSERT_GT(qGray(image.pixel(pixelOf(image, patch->position()))), 200) << "the patch is in sight";
        centres.push_back(centre(image));
        EXPECT_LT(centres.back(), withoutPatch - 20) << "patch at " << corner.x << ", " << corner.y;
        EXPECT_NEAR(centres.back(), centres.front(), 2) << "patch at " << corner.x << ", " << corner.y;
    }
}

TEST_F(EffectPassesTest, ScreenSpaceReflectionsShowABrightObjectInAGlossyFloorOnlyWhenAsked)
{
    auto floor = add(scene::Primitives::plane(8, 8), {0, 0, -2}, material({0.6f, 0.6f, 0.6f, 1}, 0.05f, 1));
    floor->setEulerAngles({-float(M_PI) / 2, 0, 0});
    add(scene::Primitives::box(0.6f, 1, 0.6f), {0, 0.5f, -3}, unlit({4, 4, 4, 1}));
    lookAt({0, 1, 2}, {0, 0, -2});

    // The box's middle mirrors in the floor where the line to (0, -0.5, -3) crosses it.
    const glm::vec3 mirrored{0, 0, -1.33f}, beside{1.6f, 0, -1.33f};
    const QImage plain = snapshot();
    EXPECT_LT(qGray(pixelAt(plain, mirrored).rgb()), 60);

    scene->wantsScreenSpaceReflection = true;
    const QImage reflecting = snapshot();
    EXPECT_GT(qGray(pixelAt(reflecting, mirrored).rgb()), 150);
    EXPECT_NEAR(qGray(pixelAt(reflecting, beside).rgb()), qGray(pixelAt(plain, beside).rgb()), 6);
    // The box itself is untouched.
    EXPECT_EQ(pixelAt(reflecting, {0, 0.5f, -2.7f}), pixelAt(plain, {0, 0.5f, -2.7f}));

    scene->wantsScreenSpaceReflection = false;
    EXPECT_EQ(snapshot(), plain);
}

// Passes that take the scene's multisampled image as it is (no resolve before them) give the picture they
// give from its resolved copy, which screen-space reflections ask for: on matte surfaces they add nothing.
// Behind a background image the scene is resolved for the image in either case, and its depth only for
// the reflections: ambient occlusion reads it multisampled or resolved alike.
TEST_F(EffectPassesTest, EffectsReadTheMultisampledSceneAsTheyReadItsResolvedCopy)
{
    scene->lightingEnvironment.contents = glm::vec4(0.6f, 0.6f, 0.6f, 1);
    addLight(scene::Light::Type::directional, {-0.9f, 0.4f, 0}, 3000);
    auto floor = add(scene::Primitives::plane(4, 4), {0, 0, 0}, material({0.7f, 0.7f, 0.7f, 1}, 1));
    floor->setEulerAngles({-float(M_PI) / 2, 0, 0});
    auto bright = add(scene::Primitives::box(0.5f, 0.5f, 0.5f), {0, 0.25f, 0}, unlit({6, 5, 4, 1}));
    bright->setEulerAngles({0, 0.5f, 0});
    lookAt({0.4f, 1.2f, 2}, {0, 0.2f, 0});
    auto &lens = *camera->camera();
    lens.wantsHDR = true;
    lens.wantsExposureAdaptation = false;

    const auto ranResolve = [&] {
        const auto &passes = renderer->renderer().statistics().passes;
        return std::any_of(passes.begin(), passes.end(), [](const auto &pass) { return pass.name == "resolve"; });
    };
    const struct {
        const char *effect;
        std::function<void(scene::Camera &)> turnOn;
    } cases[] = {
        {"none", [](scene::Camera &) {}},
        {"ambient occlusion", [](scene::Camera &c) { c.screenSpaceAmbientOcclusionIntensity = 1; }},
        {"bloom",
         [](scene::Camera &c) {
             c.bloomIntensity = 0.8;
             c.bloomThreshold = 1;
             c.bloomBlurRadius = 16;
         }},
        {"exposure adaptation", [](scene::Camera &c) { c.wantsExposureAdaptation = true; }},
    };
    QImage sky(64, 32, QImage::Format_RGB32);
    sky.fill(QColor(90, 140, 230));
    for (const bool skyImage : {false, true}) {
        if (skyImage)
            scene->background.contents = sky;
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.effect << (skyImage ? ", sky image" : ""));
            const scene::Camera plain = lens;
            c.turnOn(lens);
            scene->wantsScreenSpaceReflection = false;
            const QImage direct = snapshot(AntialiasingMode::multisampling4X, 2);
            EXPECT_EQ(ranResolve(), skyImage);
            scene->wantsScreenSpaceReflection = true;
            const QImage resolved = snapshot(AntialiasingMode::multisampling4X, 2);
            EXPECT_TRUE(ranResolve());
            EXPECT_LE(largestDifference(direct, resolved), 2);
            if (skyImage) { // the sky shows above the floor
                const QColor above = direct.pixelColor(direct.width() / 2, 0);
                EXPECT_GT(above.blue(), above.red() + 30);
                EXPECT_EQ(above, resolved.pixelColor(direct.width() / 2, 0));
            }
            lens = plain;
        }
    }
}

// A recording's frame drawn a step at a time (the scene pass in bands, each stepped pass a draw at a time)
// with the view's frames from another eye and at later times drawn between its steps, which fit the shadow
// map to their own view and move the adapted exposure, shows what the frame drawn whole at its size right
// after the view's frame shows.
TEST_F(EffectPassesTest, ARepeatDrawnInStepsBetweenOtherFramesShowsWhatARepeatDrawnWholeShows)
{
    scene->lightingEnvironment.contents = glm::vec4(0.5f, 0.5f, 0.5f, 1);
    addLight(scene::Light::Type::directional, {-0.9f, 0.4f, 0}, 3000)->light()->castsShadow = true;
    auto floor = add(scene::Primitives::plane(12, 12), {0, 0, 0}, material({0.7f, 0.7f, 0.7f, 1}, 0.2f, 0.5f));
    floor->setEulerAngles({-float(M_PI) / 2, 0, 0});
    add(scene::Primitives::box(0.5f, 0.5f, 0.5f), {0, 0.25f, 0}, material({0.8f, 0.3f, 0.2f, 1}));
    add(scene::Primitives::box(0.3f, 0.3f, 0.3f), {1, 0.15f, -1}, unlit({6, 5, 4, 1}));
    scene->wantsScreenSpaceReflection = true;
    lookAt({0.4f, 1.2f, 2}, {0, 0.2f, 0});
    scene::Camera &lens = *camera->camera();
    lens.wantsHDR = true;
    lens.wantsExposureAdaptation = true;
    lens.screenSpaceAmbientOcclusionIntensity = 1;
    lens.bloomIntensity = 0.8;
    lens.bloomThreshold = 1;
    lens.bloomBlurRadius = 16;
    lens.wantsDepthOfField = true;
    lens.focusDistance = 2;
    lens.fStop = 2;
    auto other = scene::Node::make();
    other->setCamera(std::make_shared<scene::Camera>(lens));
    other->setPosition({-5, 3, 6});
    other->setOrientation(glm::quatLookAt(glm::normalize(glm::vec3(5, -3, -6)), glm::vec3(0, 1, 0)));

    QOffscreenSurface surface;
    surface.setFormat(scene::render::surfaceFormat());
    surface.create();
    QOpenGLContext context;
    context.setFormat(scene::render::surfaceFormat());
    ASSERT_TRUE(context.create() && context.makeCurrent(&surface));
    {
        scene::render::Renderer renderer;
        const QSize viewSize{160, 90}, repeatSize{960, 540};
        QOpenGLFramebufferObject view(viewSize, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
        QOpenGLFramebufferObject whole(repeatSize, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
        QOpenGLFramebufferObject stepped(repeatSize, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
        const auto viewFrame = [&](const scene::Node::Ptr &eye, double time) {
            renderer.render(*scene, eye, {viewSize, view.handle(), AntialiasingMode::multisampling4X}, time);
        };
        for (double time : {0.0, 0.5, 1.0})
            viewFrame(camera, time);
        renderer.finishPendingTextures();
        viewFrame(camera, 1.0);
        renderer.render(*scene, camera, {repeatSize, whole.handle(), AntialiasingMode::multisampling4X}, 1.0);
        const QImage expected = whole.toImage();

        scene::render::SteppedFramePtr frame = renderer.beginSteppedRepeat(
            scene, camera, {repeatSize, stepped.handle(), AntialiasingMode::multisampling4X}, 1.0);
        const int shadowsBefore = renderer.shadowMapDrawCount();
        int steps = 0;
        double time = 1.0;
        while (!renderer.advance(*frame)) {
            ++steps;
            viewFrame(steps % 2 ? other : camera, time += 0.25);
        }
        const QImage drawn = stepped.toImage();
        // Bands of the scene pass and the steps of the stepped passes, with frames between them that drew
        // the shadow map for their own eye.
        EXPECT_GE(steps, 4 + 1 + 3 + 2 + 3 + 1 + 3);
        EXPECT_GT(renderer.shadowMapDrawCount(), shadowsBefore + 2);
        EXPECT_LE(largestDifference(drawn, expected), 2);
        EXPECT_GT(largestDifference(drawn, view.toImage().scaled(repeatSize)), 16);
        frame.reset();
    }
    context.doneCurrent();
}

// The renderer draws each program that reads the scene's image in the form for the image's sample
// count; this driver offers only some counts, so every form of every such program is compiled here.
class SceneReadingProgramsTest : public CurrentContextTest {
protected:
    static std::array<const char *, 3> forms(const scene::render::shaders::SceneImageSource &source)
    {
        return {source.singleSampled, source.multisampled, source.fourSamples};
    }

    scene::render::ShaderProgramCache programs;
};

TEST_F(SceneReadingProgramsTest, EveryFormOfEveryProgramCompiles)
{
    namespace shaders = scene::render::shaders;
    const std::string adaptedExposure = scene::render::ExposureAdaptationPass::defines(true);
    const struct {
        const char *name;
        const shaders::SceneImageSource &source;
        std::string defines;
    } cases[] = {{"view depth", shaders::viewDepthFragment(), {}},
                 {"luminance", shaders::luminanceFragment(), {}},
                 {"bloom bright", shaders::bloomBrightFragment(), {}},
                 {"bloom bright, adapted exposure", shaders::bloomBrightFragment(), adaptedExposure},
                 {"tone map", shaders::toneMapFragment(), {}},
                 {"resolve", shaders::resolveFragment(), {}},
                 {"resolve, coverage depth", shaders::resolveFragment(), "#define COVERAGE_DEPTH\n"}};
    for (const auto &c : cases)
        for (int form = 0; form < 3; ++form)
            EXPECT_NO_THROW(programs.program(shaders::fullscreenVertex(), forms(c.source)[form], c.defines))
                << c.name << ", form " << form;
}

// Tone mapping shades every pixel of every frame, and a software rasteriser runs both sides of a
// branch: an effect that is off must not cost it a lookup. Each of its programs, in every form, reads
// the images of exactly the effects that are on.
TEST_F(SceneReadingProgramsTest, ToneMappingReadsOnlyTheImagesOfTheEffectsThatAreOn)
{
    namespace shaders = scene::render::shaders;
    using Inputs = scene::render::ToneMapPass::Inputs;
    for (int on = 0; on < 16; ++on) {
        const Inputs inputs{(on & 1) != 0, (on & 2) != 0, (on & 4) != 0, (on & 8) != 0};
        for (int form = 0; form < 3; ++form) {
            SCOPED_TRACE(testing::Message()
                         << "occlusion " << inputs.occlusion << ", bloom " << inputs.bloom << ", adapted exposure "
                         << inputs.adaptedExposure << ", tone curve " << inputs.toneCurve << ", form " << form);
            QOpenGLShaderProgram *program = nullptr;
            ASSERT_NO_THROW(program = &programs.program(shaders::fullscreenVertex(),
                                                        forms(shaders::toneMapFragment())[form], inputs.defines()));
            EXPECT_EQ(program->uniformLocation("u_occlusion") >= 0, inputs.occlusion);
            EXPECT_EQ(program->uniformLocation("u_bloom") >= 0, inputs.bloom);
            EXPECT_EQ(program->uniformLocation("u_adaptedExposure") >= 0, inputs.adaptedExposure);
        }
    }
}
