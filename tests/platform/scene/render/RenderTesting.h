/*
 * Fixtures and pixel measurements for tests that draw with OpenGL. One fixture keeps a bare
 * context current for direct GL calls; the other builds a scene around a camera node, renders it
 * through an OffscreenRenderer and maps world points to pixels of the result. A test adds geometry
 * and lights, aims with lookAt, takes a snapshot and samples it. Sampling uses the camera as it
 * stands at that moment, so the camera must not move between a snapshot and its lookups.
 */
#pragma once

#include "platform/scene/Node.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/Gl.h"
#include "platform/scene/render/OffscreenRenderer.h"
#include "platform/scene/render/SurfaceFormat.h"

#include <QColor>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <memory>

// A context of the renderer's format, current on an offscreen surface for each test.
class CurrentContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface.setFormat(scene::render::surfaceFormat());
        surface.create();
        context.setFormat(scene::render::surfaceFormat());
        // A fatal failure here makes gtest skip the test body, so tests can use gl without
        // checking it; TearDown still runs.
        ASSERT_TRUE(context.create() && context.makeCurrent(&surface));
        gl = scene::render::currentGl();
        ASSERT_NE(gl, nullptr);
    }
    void TearDown() override { context.doneCurrent(); }

    // Declared before the context so that it is destroyed after it.
    QOffscreenSurface surface;
    QOpenGLContext context;
    scene::render::Gl *gl = nullptr;
};

// Small scenes rendered offscreen, with helpers to find where world points land in the snapshot.
class OffscreenRenderTest : public ::testing::Test {
protected:
    static constexpr QSize size{160, 120};

    void SetUp() override
    {
        renderer = std::make_unique<scene::render::OffscreenRenderer>();
        renderer->scene = scene;
        renderer->pointOfView = camera;
        auto lens = scene::Camera::make();
        lens->fieldOfView = 45;
        lens->zNear = 0.1;
        lens->zFar = 50;
        camera->setCamera(lens);
        scene->rootNode()->addChild(camera);
    }

    void lookAt(const glm::vec3 &from, const glm::vec3 &to)
    {
        camera->setPosition(from);
        // The two points must differ, and the view must not run straight up or down: parallel to
        // the up vector, the camera's sideways axis is undefined.
        camera->setOrientation(glm::quatLookAt(glm::normalize(to - from), glm::vec3(0, 1, 0)));
    }

    scene::Node::Ptr add(const scene::Geometry::Ptr &geometry, const glm::vec3 &position,
                         const scene::Material::Ptr &material)
    {
        // Replaces the whole material list in the caller's geometry object.
        geometry->materials = {material};
        auto node = scene::Node::make();
        node->setGeometry(geometry);
        node->setPosition(position);
        scene->rootNode()->addChild(node);
        return node;
    }

    // Angles are in radians and turn a light that shines along -z: {0, -pi / 2, 0} points it
    // towards +x, {-pi / 2, 0, 0} straight down.
    scene::Node::Ptr addLight(scene::Light::Type type, const glm::vec3 &euler, float intensity = 1000)
    {
        auto light = scene::Light::make(type);
        light->intensity = intensity;
        auto node = scene::Node::make();
        node->setLight(light);
        node->setEulerAngles(euler);
        scene->rootNode()->addChild(node);
        return node;
    }

    static scene::Material::Ptr material(const glm::vec4 &colour, float roughness = 0.6f, float metalness = 0)
    {
        auto made = scene::Material::make();
        made->lightingModel = scene::LightingModel::physicallyBased;
        made->diffuse.contents = colour;
        made->roughness.contents = roughness;
        made->metalness.contents = metalness;
        return made;
    }

    static scene::Material::Ptr unlit(const glm::vec4 &colour)
    {
        // With constant lighting the pixel shows the colour itself, sRGB-encoded: linear 0.5 reads
        // about 188.
        auto made = material(colour);
        made->lightingModel = scene::LightingModel::constant;
        return made;
    }

    QImage snapshot(scene::render::AntialiasingMode mode = scene::render::AntialiasingMode::none, double time = 0)
    {
        return renderer->snapshot(time, size, mode);
    }

    // Where a world point appears in the image.
    QPoint pixelPoint(const QImage &image, const glm::vec3 &world) const
    {
        const glm::mat4 view = glm::inverse(camera->worldTransform());
        // The aspect ratio comes from the image, so snapshots of other sizes map correctly too.
        const glm::vec4 clip = camera->camera()->projection(double(image.width()) / image.height()) * view
                               * glm::vec4(world, 1);
        // Holds only for points in front of the camera, where w is positive.
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // Clamping sends points outside the view to a border pixel instead of failing: at width
        // 160, ndc.x 0 gives 80 and 1 gives 159.
        const int x = std::clamp(int((ndc.x * 0.5f + 0.5f) * float(image.width())), 0, image.width() - 1);
        // Image rows count down while ndc.y points up: at height 120, ndc.y 0.5 lands on row 30.
        const int y = std::clamp(int((0.5f - ndc.y * 0.5f) * float(image.height())), 0, image.height() - 1);
        return {x, y};
    }

    // The pixel where a world point appears.
    QColor pixelAt(const QImage &image, const glm::vec3 &world) const
    {
        // Nothing checks occlusion: a nearer surface over the point is what gets read.
        return image.pixelColor(pixelPoint(image, world));
    }

    // Weights the encoded channels without linearising them, so ratios between results are not
    // ratios of light.
    static double luminance(const QColor &c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); }

    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    scene::Node::Ptr camera = scene::Node::make("camera");
    std::unique_ptr<scene::render::OffscreenRenderer> renderer;
};

// An equirectangular floating-point image of one colour (linear light).
inline QImage uniformEnvironment(const glm::vec3 &colour, int width = 64, int height = 32)
{
    QImage image(width, height, QImage::Format_RGBX32FPx4);
    image.fill(QColor::fromRgbF(colour.r, colour.g, colour.b));
    return image;
}

// How many pixels are neither dark nor light: the blend along a smoothed edge.
inline int partlyCoveredPixels(const QImage &image)
{
    // Meaningful only for near-white shapes on near-black, since a flat mid-grey surface would
    // count in full.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const int v = qGray(image.pixel(x, y)); v > 25 && v < 230)
                ++count;
    return count;
}
