#include "platform/scene/render/Renderer.h"

#include "platform/scene/render/EnvironmentLighting.h"
#include "platform/scene/render/FrameTargets.h"
#include "platform/scene/render/MeshCache.h"
#include "platform/scene/render/SceneCollector.h"
#include "platform/scene/render/ShaderProgramCache.h"
#include "platform/scene/render/ShaderSources.h"
#include "platform/scene/render/ShadowCascades.h"
#include "platform/scene/render/ShadowMap.h"
#include "platform/scene/render/TextureCache.h"

#include <QElapsedTimer>
#include <QOpenGLShaderProgram>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <stdexcept>

namespace scene::render {

namespace {

constexpr int maxLights = 8;
constexpr int maxCascades = 4;

enum TextureUnit : GLint {
    diffuseUnit,
    normalUnit,
    roughnessUnit,
    metalnessUnit,
    ambientOcclusionUnit,
    emissionUnit,
    transparentUnit,
    shadowUnit,
    irradianceUnit,
    prefilteredUnit,
    brdfUnit,
};

GLint wrapMode(WrapMode mode)
{
    switch (mode) {
    case WrapMode::clamp: return GL_CLAMP_TO_EDGE;
    case WrapMode::repeat: return GL_REPEAT;
    case WrapMode::mirror: return GL_MIRRORED_REPEAT;
    case WrapMode::clampToBorder: return GL_CLAMP_TO_BORDER;
    }
    return GL_CLAMP_TO_EDGE;
}

// Uniform setters for glm values on the bound program.
class Uniforms {
public:
    Uniforms(Gl &gl, QOpenGLShaderProgram &program) : gl_(gl), program_(program) {}
    void set(const char *name, const glm::mat4 &m) { gl_.glUniformMatrix4fv(at(name), 1, GL_FALSE, glm::value_ptr(m)); }
    void set(const char *name, const glm::mat3 &m) { gl_.glUniformMatrix3fv(at(name), 1, GL_FALSE, glm::value_ptr(m)); }
    void set(const char *name, const glm::vec4 &v) { gl_.glUniform4fv(at(name), 1, glm::value_ptr(v)); }
    void set(const char *name, const glm::vec3 &v) { gl_.glUniform3fv(at(name), 1, glm::value_ptr(v)); }
    void set(const char *name, float v) { gl_.glUniform1f(at(name), v); }
    void set(const char *name, int v) { gl_.glUniform1i(at(name), v); }
    void set(const char *name, bool v) { gl_.glUniform1i(at(name), v ? 1 : 0); }
    template <typename T>
    void setArray(const char *name, const std::vector<T> &values);

private:
    GLint at(const char *name) { return program_.uniformLocation(name); }
    Gl &gl_;
    QOpenGLShaderProgram &program_;
};

template <>
void Uniforms::setArray(const char *name, const std::vector<glm::vec4> &values)
{
    gl_.glUniform4fv(at(name), GLsizei(values.size()), glm::value_ptr(values.front()));
}
template <>
void Uniforms::setArray(const char *name, const std::vector<glm::vec3> &values)
{
    gl_.glUniform3fv(at(name), GLsizei(values.size()), glm::value_ptr(values.front()));
}
template <>
void Uniforms::setArray(const char *name, const std::vector<glm::vec2> &values)
{
    gl_.glUniform2fv(at(name), GLsizei(values.size()), glm::value_ptr(values.front()));
}
template <>
void Uniforms::setArray(const char *name, const std::vector<glm::mat4> &values)
{
    gl_.glUniformMatrix4fv(at(name), GLsizei(values.size()), GL_FALSE, glm::value_ptr(values.front()));
}
template <>
void Uniforms::setArray(const char *name, const std::vector<float> &values)
{
    gl_.glUniform1fv(at(name), GLsizei(values.size()), values.data());
}

glm::vec3 lightRadiance(const Light &light)
{
    return glm::vec3(light.color) * (light.intensity.presented() / 1000.0f);
}

} // namespace

struct Renderer::View {
    glm::mat4 view{1};
    glm::mat4 projection{1};
    glm::vec3 position{0};
    float nearPlane = 0.1f;
    float farPlane = 100;
    Camera camera;
};

struct Renderer::ShadowState {
    int light = -1;
    std::vector<ShadowCascade> cascades;
    float softness = 0;
    glm::vec4 color{0};
};

Renderer::Renderer(QObject *parent) : QObject(parent)
{
    gl_ = currentGl();
    if (!gl_)
        throw std::runtime_error("The renderer needs an OpenGL 3.3 core context.");
    GLint value = 1;
    gl_->glGetIntegerv(GL_MAX_SAMPLES, &value);
    maxSamples_ = std::max(1, int(value));
    gl_->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    maxTextureSize_ = std::max(1, int(value));
    gl_->glGenVertexArrays(1, &emptyVertexArray_);
    programs_ = std::make_unique<ShaderProgramCache>();
    meshes_ = std::make_unique<MeshCache>(*gl_);
    textures_ = std::make_unique<TextureCache>(*gl_);
    environment_ = std::make_unique<EnvironmentLighting>(*gl_, *programs_, emptyVertexArray_);
    frame_ = std::make_unique<FrameTargets>(*gl_);
    shadowMap_ = std::make_unique<ShadowMap>(*gl_);
    connect(textures_.get(), &TextureCache::textureReady, this, &Renderer::needsRedraw);
    connect(textures_.get(), &TextureCache::textureFailed, this, &Renderer::textureFailed);
}

Renderer::~Renderer()
{
    gl_->glDeleteVertexArrays(1, &emptyVertexArray_);
}

void Renderer::finishPendingTextures()
{
    textures_->finishPending();
}

bool Renderer::hasPendingTextures() const
{
    return textures_->hasPending();
}

Renderer::View Renderer::makeView(const Node::Ptr &pointOfView, const CollectedScene &collected, double aspect) const
{
    View result;
    if (pointOfView && pointOfView->camera()) {
        result.camera = *pointOfView->camera();
        result.view = glm::inverse(pointOfView->presentationWorldTransform());
    } else {
        // Frame everything drawn from +z.
        const BoundingBox &bounds = collected.bounds;
        const glm::vec3 centre = bounds.isEmpty() ? glm::vec3(0) : (bounds.min + bounds.max) * 0.5f;
        const float radius = bounds.isEmpty() ? 1.0f : std::max(glm::length(bounds.max - bounds.min) * 0.5f, 1e-3f);
        const float distance = radius / std::sin(glm::radians(float(result.camera.fieldOfView.presented()) / 2));
        result.view = glm::lookAt(centre + glm::vec3(0, 0, distance), centre, glm::vec3(0, 1, 0));
        result.camera.zNear = distance * 0.01;
        result.camera.zFar = distance + radius * 2;
    }
    result.position = glm::vec3(glm::inverse(result.view)[3]);
    if (result.camera.automaticallyAdjustsZRange && !collected.bounds.isEmpty()) {
        const BoundingBox inView = collected.bounds.transformed(result.view);
        const double farthest = std::max(-double(inView.min.z) * 1.01, 1e-2);
        result.camera.zFar = farthest;
        result.camera.zNear = std::max(-double(inView.max.z) * 0.99, farthest * 1e-4);
    }
    result.nearPlane = float(result.camera.effectiveZNear());
    result.farPlane = float(std::max(result.camera.zFar, result.camera.effectiveZNear() * 2));
    result.projection = result.camera.projection(aspect);
    return result;
}

void Renderer::render(const Scene &scene, const Node::Ptr &pointOfView, const Target &target)
{
    QElapsedTimer timer;
    timer.start();
    statistics_ = {};
    if (target.size.isEmpty())
        return;
    textures_->beginFrame();
    meshes_->collectGarbage();

    const double aspect = double(target.size.width()) / target.size.height();
    CollectedScene collected = collectScene(scene.rootNode());
    const View view = makeView(pointOfView, collected, aspect);
    sortFarToNear(collected.transparent, view.position);

    // Lighting environment: an image's maps are made once per image; a colour lights evenly.
    const GLuint environment = textures_->texture(scene.lightingEnvironment.contents, ColorSpace::srgb);
    hasEnvironment_ = environment != 0;
    environmentIntensity_ = scene.lightingEnvironment.intensity.presented();
    environmentColor_ = glm::vec3(scene.lightingEnvironment.color().value_or(glm::vec4(0))) * environmentIntensity_;
    if (hasEnvironment_)
        environment_->update(environment);

    const ShadowState shadows = renderShadows(collected, view);

    frame_->bind(target.size, std::clamp(sampleCount(target.antialiasing), 1, maxSamples_));
    const glm::vec4 clear = scene.background.color().value_or(glm::vec4(0, 0, 0, 1)) * scene.background.intensity.presented();
    gl_->glClearColor(clear.r, clear.g, clear.b, 1);
    gl_->glClearDepth(1);
    gl_->glDepthMask(GL_TRUE);
    gl_->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl_->glEnable(GL_DEPTH_TEST);
    gl_->glDepthFunc(GL_LEQUAL);
    gl_->glEnable(GL_MULTISAMPLE);

    gl_->glDisable(GL_BLEND);
    drawItems(collected.opaque, view, shadows, collected, true);
    drawBackground(scene, view);
    gl_->glEnable(GL_BLEND);
    gl_->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawItems(collected.transparent, view, shadows, collected, false);
    gl_->glDisable(GL_BLEND);
    gl_->glDepthMask(GL_TRUE);

    frame_->resolve();
    const bool occlusion = view.camera.screenSpaceAmbientOcclusionIntensity > 0;
    if (occlusion)
        renderAmbientOcclusion(view);
    if (view.camera.bloomIntensity > 0)
        renderBloom(view);
    toneMap(target, view, occlusion);

    statistics_.lights = int(collected.lights.size());
    statistics_.shadowCascades = int(shadows.cascades.size());
    statistics_.milliseconds = double(timer.nsecsElapsed()) / 1e6;
}

Renderer::ShadowState Renderer::renderShadows(const CollectedScene &collected, const View &view)
{
    ShadowState state;
    int lightIndex = 0;
    const LightItem *sun = nullptr;
    for (const auto &item : collected.lights) {
        if (item.light->type == Light::Type::ambient)
            continue;
        if (lightIndex >= maxLights)
            break;
        if (item.light->type == Light::Type::directional && item.light->castsShadow && item.light->intensity.presented() > 0) {
            sun = &item;
            state.light = lightIndex;
            break;
        }
        ++lightIndex;
    }
    if (!sun)
        return state;

    const int cascadeCount = std::clamp(sun->light->shadowCascadeCount, 1, maxCascades);
    const int size = ShadowMap::cappedSize(std::max(sun->light->shadowMapSize.x, sun->light->shadowMapSize.y),
                                           cascadeCount, maxTextureSize_);
    state.cascades = fitShadowCascades(view.view, view.projection, view.nearPlane, view.farPlane, sun->direction,
                                       collected.bounds, cascadeCount, size);
    if (state.cascades.empty()) {
        state.light = -1;
        return state;
    }
    state.softness = std::clamp(sun->light->shadowRadius, 0.0f, 16.0f);
    state.color = sun->light->shadowColor;

    shadowMap_->prepare(size, cascadeCount);
    QOpenGLShaderProgram &program = programs_->program(shaders::depthVertex, shaders::depthFragment);
    program.bind();
    Uniforms uniforms(*gl_, program);
    gl_->glEnable(GL_DEPTH_TEST);
    gl_->glDepthFunc(GL_LESS);
    gl_->glDepthMask(GL_TRUE);
    gl_->glDisable(GL_CULL_FACE);
    gl_->glDisable(GL_BLEND);
    gl_->glEnable(GL_POLYGON_OFFSET_FILL);
    gl_->glPolygonOffset(1.5f, 2.0f);
    for (std::size_t layer = 0; layer < state.cascades.size(); ++layer) {
        shadowMap_->bindLayer(int(layer));
        gl_->glClear(GL_DEPTH_BUFFER_BIT);
        uniforms.set("u_viewProjection", state.cascades[layer].viewProjection);
        for (const auto &item : collected.opaque) {
            if (!item.castsShadow)
                continue;
            const GpuMesh &mesh = meshes_->mesh(item.geometry);
            if (item.element >= mesh.elements.size())
                continue;
            uniforms.set("u_model", item.model);
            gl_->glBindVertexArray(mesh.vertexArray);
            const auto &range = mesh.elements[item.element];
            gl_->glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, reinterpret_cast<const void *>(range.offset));
            ++statistics_.drawCalls;
        }
    }
    gl_->glDisable(GL_POLYGON_OFFSET_FILL);
    program.release();
    return state;
}

void Renderer::setFrameUniforms(QOpenGLShaderProgram &program, const View &view, const ShadowState &shadows,
                                const CollectedScene &collected)
{
    Uniforms uniforms(*gl_, program);
    uniforms.set("u_viewProjection", view.projection * view.view);
    uniforms.set("u_view", view.view);
    uniforms.set("u_cameraPosition", view.position);

    std::vector<glm::vec3> radiance, directions;
    std::vector<glm::vec4> positions;
    std::vector<glm::vec2> spotCos;
    glm::vec3 ambient = environmentColor_;
    for (const auto &item : collected.lights) {
        const Light &light = *item.light;
        if (light.type == Light::Type::ambient) {
            ambient += lightRadiance(light);
            continue;
        }
        if (int(radiance.size()) >= maxLights)
            continue;
        const float type = light.type == Light::Type::directional ? 0.0f : light.type == Light::Type::omni ? 1.0f : 2.0f;
        radiance.push_back(lightRadiance(light) * float(std::numbers::pi));
        positions.emplace_back(item.position, type);
        directions.push_back(item.direction);
        const float outer = std::cos(glm::radians(light.spotOuterAngle / 2));
        const float inner = std::cos(glm::radians(std::min(light.spotInnerAngle, light.spotOuterAngle) / 2));
        spotCos.emplace_back(std::max(inner, outer + 1e-4f), outer);
    }
    uniforms.set("u_lightCount", int(radiance.size()));
    if (!radiance.empty()) {
        uniforms.setArray("u_lightRadiance", radiance);
        uniforms.setArray("u_lightPosition", positions);
        uniforms.setArray("u_lightDirection", directions);
        uniforms.setArray("u_lightSpotCos", spotCos);
    }
    uniforms.set("u_ambientLight", ambient);

    uniforms.set("u_shadowLight", shadows.light);
    uniforms.set("u_cascadeCount", int(shadows.cascades.size()));
    if (!shadows.cascades.empty()) {
        std::vector<glm::mat4> matrices;
        std::vector<float> ends, texels;
        for (const auto &cascade : shadows.cascades) {
            matrices.push_back(cascade.matrix);
            ends.push_back(cascade.end);
            texels.push_back(cascade.texelWorld);
        }
        uniforms.setArray("u_shadowMatrix", matrices);
        uniforms.setArray("u_cascadeEnd", ends);
        uniforms.setArray("u_cascadeTexelWorld", texels);
        uniforms.set("u_shadowSoftness", shadows.softness);
        uniforms.set("u_shadowTexel", 1.0f / float(shadowMap_->size()));
        uniforms.set("u_shadowColor", shadows.color);
    }
    uniforms.set("u_hasEnvironment", hasEnvironment_);
    uniforms.set("u_environmentIntensity", environmentIntensity_);
    uniforms.set("u_prefilteredLevels", float(EnvironmentLighting::prefilteredLevels));

    const std::array<std::pair<const char *, GLint>, 11> samplers{{
        {"u_diffuseMap", diffuseUnit},
        {"u_normalMap", normalUnit},
        {"u_roughnessMap", roughnessUnit},
        {"u_metalnessMap", metalnessUnit},
        {"u_ambientOcclusionMap", ambientOcclusionUnit},
        {"u_emissionMap", emissionUnit},
        {"u_transparentMap", transparentUnit},
        {"u_shadowMap", shadowUnit},
        {"u_irradianceMap", irradianceUnit},
        {"u_prefilteredMap", prefilteredUnit},
        {"u_brdfLut", brdfUnit},
    }};
    for (const auto &[name, unit] : samplers)
        uniforms.set(name, int(unit));
}

void Renderer::setMaterialUniforms(QOpenGLShaderProgram &program, const DrawItem &item)
{
    const Material &material = *item.material;
    Uniforms uniforms(*gl_, program);
    const auto property = [&](const std::string &name, const MaterialProperty &value, GLint unit, ColorSpace space,
                              glm::vec4 fallback, bool colour) {
        const GLuint texture = textures_->texture(value.contents, space);
        glm::vec4 factor = fallback;
        const float intensity = value.intensity.presented();
        if (texture)
            factor = colour ? glm::vec4(glm::vec3(intensity), 1) : glm::vec4(intensity);
        else if (const auto c = value.color())
            factor = glm::vec4(glm::vec3(*c) * intensity, c->a);
        else if (const auto n = value.number())
            factor = glm::vec4(*n * intensity);
        if (texture) {
            gl_->glActiveTexture(GL_TEXTURE0 + GLenum(unit));
            gl_->glBindTexture(GL_TEXTURE_2D, texture);
            gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode(value.wrapS));
            gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode(value.wrapT));
        }
        uniforms.set((name + ".factor").c_str(), factor);
        uniforms.set((name + ".hasMap").c_str(), texture != 0);
        uniforms.set((name + ".transform").c_str(), value.contentsTransform);
    };
    property("u_diffuse", material.diffuse, diffuseUnit, ColorSpace::srgb, glm::vec4(1), true);
    property("u_normal", material.normal, normalUnit, ColorSpace::linear, glm::vec4(1), false);
    property("u_roughness", material.roughness, roughnessUnit, ColorSpace::linear, glm::vec4(0.5f), false);
    property("u_metalness", material.metalness, metalnessUnit, ColorSpace::linear, glm::vec4(0), false);
    // The ambient slot's image is the ambient-occlusion map; its colour is not used.
    MaterialProperty occlusion = material.ambient;
    if (occlusion.color() || occlusion.number())
        occlusion.contents = std::monostate{};
    property("u_ambientOcclusion", occlusion, ambientOcclusionUnit, ColorSpace::linear, glm::vec4(1), false);
    property("u_emission", material.emission, emissionUnit, ColorSpace::srgb, glm::vec4(0), true);
    MaterialProperty transparent = material.transparent;
    if (const auto n = transparent.number())
        transparent.contents = glm::vec4(1, 1, 1, *n);
    property("u_transparent", transparent, transparentUnit, ColorSpace::linear, glm::vec4(1), false);

    uniforms.set("u_constantLighting", material.lightingModel == LightingModel::constant);
    uniforms.set("u_doubleSided", material.doubleSided);
    uniforms.set("u_materialAlpha", std::clamp(material.transparency, 0.0f, 1.0f));
    uniforms.set("u_nodeOpacity", item.opacity);
    uniforms.set("u_model", item.model);
    uniforms.set("u_normalMatrix", glm::inverseTranspose(glm::mat3(item.model)));
    for (const auto &[name, value] : item.geometry->parameters)
        if (const GLint location = program.uniformLocation(name.c_str()); location >= 0)
            gl_->glUniform1f(location, value);

    if (material.doubleSided) {
        gl_->glDisable(GL_CULL_FACE);
    } else {
        gl_->glEnable(GL_CULL_FACE);
        gl_->glCullFace(GL_BACK);
    }
    gl_->glDepthMask(material.writesToDepthBuffer ? GL_TRUE : GL_FALSE);
    gl_->glDepthFunc(material.readsFromDepthBuffer ? GL_LEQUAL : GL_ALWAYS);
}

void Renderer::drawItems(const std::vector<DrawItem> &items, const View &view, const ShadowState &shadows,
                         const CollectedScene &collected, bool opaquePass)
{
    gl_->glActiveTexture(GL_TEXTURE0 + shadowUnit);
    gl_->glBindTexture(GL_TEXTURE_2D_ARRAY, shadows.cascades.empty() ? 0 : shadowMap_->texture());
    gl_->glActiveTexture(GL_TEXTURE0 + irradianceUnit);
    gl_->glBindTexture(GL_TEXTURE_CUBE_MAP, environment_->irradianceMap());
    gl_->glActiveTexture(GL_TEXTURE0 + prefilteredUnit);
    gl_->glBindTexture(GL_TEXTURE_CUBE_MAP, environment_->prefilteredMap());
    gl_->glActiveTexture(GL_TEXTURE0 + brdfUnit);
    gl_->glBindTexture(GL_TEXTURE_2D, environment_->brdfLut());

    std::set<QOpenGLShaderProgram *> prepared;
    QOpenGLShaderProgram *bound = nullptr;
    const glm::mat4 viewProjection = view.projection * view.view;
    for (const auto &item : items) {
        if (!intersectsView(item.worldBox, viewProjection))
            continue;
        const GpuMesh &mesh = meshes_->mesh(item.geometry);
        if (item.element >= mesh.elements.size() || mesh.elements[item.element].count == 0)
            continue;
        QOpenGLShaderProgram &program = programs_->surface(item.geometry->shaderModifiers);
        if (&program != bound) {
            program.bind();
            bound = &program;
            if (prepared.insert(&program).second)
                setFrameUniforms(program, view, shadows, collected);
            Uniforms(*gl_, program).set("u_opaquePass", opaquePass);
        }
        setMaterialUniforms(program, item);
        gl_->glBindVertexArray(mesh.vertexArray);
        const auto &range = mesh.elements[item.element];
        gl_->glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, reinterpret_cast<const void *>(range.offset));
        ++statistics_.drawCalls;
        statistics_.triangles += std::size_t(range.count) / 3;
    }
    if (bound)
        bound->release();
    gl_->glDisable(GL_CULL_FACE);
    gl_->glDepthFunc(GL_LEQUAL);
}

void Renderer::drawBackground(const Scene &scene, const View &view)
{
    const GLuint image = textures_->texture(scene.background.contents, ColorSpace::srgb);
    if (!image)
        return; // the clear colour is the background
    QOpenGLShaderProgram &program = programs_->program(shaders::fullscreenVertex, shaders::backgroundFragment);
    program.bind();
    Uniforms uniforms(*gl_, program);
    glm::mat4 rotation = view.view;
    rotation[3] = glm::vec4(0, 0, 0, 1);
    uniforms.set("u_inverseViewProjection", glm::inverse(view.projection * rotation));
    uniforms.set("u_hasImage", true);
    uniforms.set("u_intensity", scene.background.intensity.presented());
    uniforms.set("u_image", 0);
    gl_->glActiveTexture(GL_TEXTURE0);
    gl_->glBindTexture(GL_TEXTURE_2D, image);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_->glDepthMask(GL_FALSE);
    gl_->glBindVertexArray(emptyVertexArray_);
    gl_->glDrawArrays(GL_TRIANGLES, 0, 3);
    gl_->glDepthMask(GL_TRUE);
    program.release();
}

QOpenGLShaderProgram &Renderer::beginFullscreenPass(const char *fragmentSource)
{
    gl_->glDisable(GL_DEPTH_TEST);
    gl_->glDisable(GL_BLEND);
    gl_->glBindVertexArray(emptyVertexArray_);
    QOpenGLShaderProgram &program = programs_->program(shaders::fullscreenVertex, fragmentSource);
    program.bind();
    return program;
}

void Renderer::renderAmbientOcclusion(const View &view)
{
    frame_->bindOcclusion();
    QOpenGLShaderProgram &program = beginFullscreenPass(shaders::ambientOcclusionFragment);
    Uniforms uniforms(*gl_, program);
    uniforms.set("u_depth", 0);
    uniforms.set("u_projection", view.projection);
    uniforms.set("u_inverseProjection", glm::inverse(view.projection));
    uniforms.set("u_radius", float(view.camera.screenSpaceAmbientOcclusionRadius));
    uniforms.set("u_bias", float(view.camera.screenSpaceAmbientOcclusionBias));
    uniforms.set("u_intensity", float(view.camera.screenSpaceAmbientOcclusionIntensity));
    gl_->glActiveTexture(GL_TEXTURE0);
    gl_->glBindTexture(GL_TEXTURE_2D, frame_->resolvedDepth());
    gl_->glDrawArrays(GL_TRIANGLES, 0, 3);
    program.release();
}

void Renderer::renderBloom(const View &view)
{
    QOpenGLShaderProgram &program = beginFullscreenPass(shaders::bloomFragment);
    Uniforms uniforms(*gl_, program);
    uniforms.set("u_source", 0);
    uniforms.set("u_threshold", float(view.camera.bloomThreshold));
    uniforms.set("u_exposure", float(std::exp2(view.camera.exposureOffset.presented())));
    // The blur radius is in frame pixels; the bloom textures have half the frame's size.
    uniforms.set("u_radius", float(std::clamp(view.camera.bloomBlurRadius / 2, 0.0, 32.0)));
    gl_->glActiveTexture(GL_TEXTURE0);
    const auto pass = [&](int target, GLuint source, bool brightPass, glm::vec2 step) {
        frame_->bindBloom(target);
        uniforms.set("u_brightPass", brightPass);
        gl_->glUniform2f(program.uniformLocation("u_step"), step.x, step.y);
        gl_->glBindTexture(GL_TEXTURE_2D, source);
        gl_->glDrawArrays(GL_TRIANGLES, 0, 3);
    };
    const QSize size = frame_->bloomSize();
    pass(0, frame_->resolvedColor(), true, glm::vec2(0));
    pass(1, frame_->bloom(0), false, glm::vec2(1.0f / float(size.width()), 0));
    pass(0, frame_->bloom(1), false, glm::vec2(0, 1.0f / float(size.height())));
    program.release();
}

void Renderer::toneMap(const Target &target, const View &view, bool occlusion)
{
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    gl_->glViewport(0, 0, target.size.width(), target.size.height());
    QOpenGLShaderProgram &program = beginFullscreenPass(shaders::toneMapFragment);
    Uniforms uniforms(*gl_, program);
    uniforms.set("u_frame", 0);
    uniforms.set("u_occlusion", 1);
    uniforms.set("u_hasOcclusion", occlusion);
    uniforms.set("u_bloom", 2);
    uniforms.set("u_bloomIntensity", float(std::max(view.camera.bloomIntensity, 0.0)));
    uniforms.set("u_exposure", float(std::exp2(view.camera.exposureOffset.presented())));
    uniforms.set("u_toneMap", view.camera.wantsHDR);
    uniforms.set("u_saturation", float(view.camera.saturation));
    gl_->glActiveTexture(GL_TEXTURE2);
    gl_->glBindTexture(GL_TEXTURE_2D, frame_->bloom(0));
    gl_->glActiveTexture(GL_TEXTURE1);
    gl_->glBindTexture(GL_TEXTURE_2D, frame_->occlusion());
    gl_->glActiveTexture(GL_TEXTURE0);
    gl_->glBindTexture(GL_TEXTURE_2D, frame_->resolvedColor());
    gl_->glDrawArrays(GL_TRIANGLES, 0, 3);
    gl_->glBindVertexArray(0);
    program.release();
}

} // namespace scene::render
