#pragma once

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/AntialiasingMode.h"
#include "platform/scene/render/FrameStatistics.h"
#include "platform/scene/render/Gl.h"

#include <QObject>
#include <QSize>

#include <glm/vec3.hpp>

#include <memory>

class QOpenGLShaderProgram;

namespace scene::render {

class EnvironmentLighting;
class FrameEffects;
class FrameTargets;
class MeshCache;
class ShaderProgramCache;
class ShadowMap;
class TextureCache;
class Uniforms;
struct CollectedScene;
struct DrawItem;

// Draws a scene with OpenGL 3.3 core: physically based (metallic-roughness) materials lit by the
// scene's lights and its equirectangular lighting environment, the first shadow-casting directional
// light with cascaded soft shadows, transparent elements blended far to near, the background, the
// scene's screen-space reflections, the camera's depth of field, screen-space ambient occlusion,
// exposure and its adaptation, bloom and tone mapping; multisampled at the target's antialiasing
// mode, capped by the driver. One renderer serves the scene view and the offscreen renderer.
//
// Light units: a light of intensity 1000 and white colour lights a white matte surface facing it to
// a radiance of 1 (ambient lights likewise, from every side; omni and spot lights at a distance of
// 1, falling off with the square of the distance); the lighting environment's texels are
// radiances, times its intensity, and a lighting environment of one colour is that radiance from
// every side.
//
// Make, use and destroy it with its OpenGL context current; everything runs on the thread of that
// context (the main thread).
class Renderer : public QObject {
    Q_OBJECT

public:
    struct Target {
        QSize size;
        GLuint framebuffer = 0;
        AntialiasingMode antialiasing = AntialiasingMode::none;
    };

    // Throws std::runtime_error when the current context offers no OpenGL 3.3 core.
    explicit Renderer(QObject *parent = nullptr);
    ~Renderer() override;

    // Draws the scene as the point of view's camera sees it. Without a point of view (or one without
    // a camera) a default camera looks at the whole scene from +z.
    void render(const Scene &scene, const Node::Ptr &pointOfView, const Target &target);

    // Waits for the images still being read and uploads them.
    void finishPendingTextures();
    bool hasPendingTextures() const;

    // Largest multisampling the driver offers.
    int maxSamples() const { return maxSamples_; }
    const FrameStatistics &statistics() const { return statistics_; }

Q_SIGNALS:
    // Something arrived (an image) that changes the next frame, or the exposure is still adapting.
    void needsRedraw();
    void textureFailed(const QString &path, const QString &message);

private:
    struct View;
    struct ShadowState;

    View makeView(const Node::Ptr &pointOfView, const CollectedScene &collected, double aspect) const;
    ShadowState renderShadows(const CollectedScene &collected, const View &view);
    void drawItems(const std::vector<DrawItem> &items, const View &view, const ShadowState &shadows,
                   const CollectedScene &collected, bool opaquePass);
    void setFrameUniforms(QOpenGLShaderProgram &program, const View &view, const ShadowState &shadows,
                          const CollectedScene &collected);
    void setMaterialUniforms(QOpenGLShaderProgram &program, const DrawItem &item);
    void drawBackground(const Scene &scene, const View &view);
    // Binds the program of a pass that covers the framebuffer bound, without depth test or blending.
    QOpenGLShaderProgram &beginFullscreenPass(const char *fragmentSource);
    void renderAmbientOcclusion(const View &view);
    void renderBloom(const View &view);
    // Binds the adapted exposure factor, when there is one, for the bound program.
    void bindAdaptedExposure(Uniforms &uniforms, int unit);
    void toneMap(const Target &target, const View &view, bool occlusion);

    Gl *gl_ = nullptr;
    int maxSamples_ = 1;
    int maxTextureSize_ = 4096;
    GLuint emptyVertexArray_ = 0;
    std::unique_ptr<ShaderProgramCache> programs_;
    std::unique_ptr<MeshCache> meshes_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<EnvironmentLighting> environment_;
    std::unique_ptr<FrameTargets> frame_;
    std::unique_ptr<FrameEffects> effects_;
    std::unique_ptr<ShadowMap> shadowMap_;
    bool hasEnvironment_ = false;
    float environmentIntensity_ = 1;
    glm::vec3 environmentColor_{0};
    FrameStatistics statistics_;
};

} // namespace scene::render
