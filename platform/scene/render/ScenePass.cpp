#include "platform/scene/render/ScenePass.h"

#include "platform/scene/render/EnvironmentLighting.h"
#include "platform/scene/render/FrameStatistics.h"
#include "platform/scene/render/FrameTargets.h"
#include "platform/scene/render/MeshCache.h"
#include "platform/scene/render/SceneCollector.h"
#include "platform/scene/render/ScreenSpaceReflectionPass.h"
#include "platform/scene/render/ShaderProgramCache.h"
#include "platform/scene/render/ShaderSources.h"
#include "platform/scene/render/TextureCache.h"
#include "platform/scene/render/Uniforms.h"

#include <QOpenGLShaderProgram>

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>

namespace scene::render {

namespace {

constexpr int maxLights = 8;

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

glm::vec3 lightRadiance(const Light &light)
{
    return glm::vec3(light.color) * (light.intensity.presented() / 1000.0f);
}

} // namespace

void ScenePass::updateEnvironment(const Scene &scene)
{
    // An image's maps are made once per image; a colour lights evenly.
    const GLuint environment = resources_.textures.texture(scene.lightingEnvironment.contents, ColorSpace::srgb);
    hasEnvironment_ = environment != 0;
    environmentIntensity_ = scene.lightingEnvironment.intensity.presented();
    environmentColor_ = glm::vec3(scene.lightingEnvironment.color().value_or(glm::vec4(0))) * environmentIntensity_;
    if (hasEnvironment_)
        resources_.environment.update(environment);
}

void ScenePass::run(FrameContext &frame)
{
    Gl &gl = resources_.gl;
    updateEnvironment(frame.scene);
    frame.targets.bindScene(frame.size, frame.samples, ScreenSpaceReflectionPass::wanted(frame.scene));
    const glm::vec4 clear = frame.scene.background.color().value_or(glm::vec4(0, 0, 0, 1))
                            * frame.scene.background.intensity.presented();
    gl.glClearColor(clear.r, clear.g, clear.b, 1);
    gl.glClearDepth(1);
    gl.glDepthMask(GL_TRUE);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glEnable(GL_MULTISAMPLE);

    gl.glDisable(GL_BLEND);
    drawItems(frame, frame.collected.opaque, true);
    drawBackground(frame);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawItems(frame, frame.collected.transparent, false);
    gl.glDisable(GL_BLEND);
    gl.glDepthMask(GL_TRUE);
    gl.glBindVertexArray(0);
}

void ScenePass::setFrameUniforms(QOpenGLShaderProgram &program, const FrameContext &frame)
{
    const RenderView &view = frame.view;
    const ShadowState &shadows = frame.shadows;
    Uniforms uniforms(resources_.gl, program);
    uniforms.set("u_viewProjection", view.projection * view.view);
    uniforms.set("u_view", view.view);
    uniforms.set("u_cameraPosition", view.position);

    std::vector<glm::vec3> radiance, directions;
    std::vector<glm::vec4> positions;
    std::vector<glm::vec2> spotCos;
    glm::vec3 ambient = environmentColor_;
    for (const auto &item : frame.collected.lights) {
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
    uniforms.setArray("u_lightRadiance", radiance);
    uniforms.setArray("u_lightPosition", positions);
    uniforms.setArray("u_lightDirection", directions);
    uniforms.setArray("u_lightSpotCos", spotCos);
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
        uniforms.set("u_shadowTexel", 1.0f / float(std::max(shadows.mapSize, 1)));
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

void ScenePass::setMaterialUniforms(QOpenGLShaderProgram &program, const DrawItem &item)
{
    Gl &gl = resources_.gl;
    const Material &material = *item.material;
    Uniforms uniforms(gl, program);
    const auto property = [&](const std::string &name, const MaterialProperty &value, GLint unit, ColorSpace space,
                              glm::vec4 fallback, bool colour) {
        const GLuint texture = resources_.textures.texture(value.contents, space);
        glm::vec4 factor = fallback;
        const float intensity = value.intensity.presented();
        if (texture)
            factor = colour ? glm::vec4(glm::vec3(intensity), 1) : glm::vec4(intensity);
        else if (const auto c = value.color())
            factor = glm::vec4(glm::vec3(*c) * intensity, c->a);
        else if (const auto n = value.number())
            factor = glm::vec4(*n * intensity);
        if (texture) {
            gl.glActiveTexture(GL_TEXTURE0 + GLenum(unit));
            gl.glBindTexture(GL_TEXTURE_2D, texture);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode(value.wrapS));
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode(value.wrapT));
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
            gl.glUniform1f(location, value);

    if (material.doubleSided) {
        gl.glDisable(GL_CULL_FACE);
    } else {
        gl.glEnable(GL_CULL_FACE);
        gl.glCullFace(GL_BACK);
    }
    gl.glDepthMask(material.writesToDepthBuffer ? GL_TRUE : GL_FALSE);
    gl.glDepthFunc(material.readsFromDepthBuffer ? GL_LEQUAL : GL_ALWAYS);
}

void ScenePass::drawItems(FrameContext &frame, const std::vector<DrawItem> &items, bool opaquePass)
{
    Gl &gl = resources_.gl;
    gl.glActiveTexture(GL_TEXTURE0 + shadowUnit);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, frame.shadows.cascades.empty() ? 0 : frame.shadows.map);
    gl.glActiveTexture(GL_TEXTURE0 + irradianceUnit);
    gl.glBindTexture(GL_TEXTURE_CUBE_MAP, resources_.environment.irradianceMap());
    gl.glActiveTexture(GL_TEXTURE0 + prefilteredUnit);
    gl.glBindTexture(GL_TEXTURE_CUBE_MAP, resources_.environment.prefilteredMap());
    gl.glActiveTexture(GL_TEXTURE0 + brdfUnit);
    gl.glBindTexture(GL_TEXTURE_2D, resources_.environment.brdfLut());

    std::set<QOpenGLShaderProgram *> prepared;
    QOpenGLShaderProgram *bound = nullptr;
    const glm::mat4 viewProjection = frame.view.projection * frame.view.view;
    for (const auto &item : items) {
        if (!intersectsView(item.worldBox, viewProjection))
            continue;
        const GpuMesh &mesh = resources_.meshes.mesh(item.geometry);
        if (item.element >= mesh.elements.size() || mesh.elements[item.element].count == 0)
            continue;
        // Cut-out surfaces need the alpha test, which keeps the depth test from running before shading.
        const bool alphaTest = opaquePass
                               && (!item.geometry->shaderModifiers.empty()
                                   || resources_.textures.hasTranslucentTexels(item.material->diffuse.contents,
                                                                               ColorSpace::srgb));
        QOpenGLShaderProgram &program = resources_.programs.surface(item.geometry->shaderModifiers, alphaTest);
        if (&program != bound) {
            program.bind();
            bound = &program;
            if (prepared.insert(&program).second)
                setFrameUniforms(program, frame);
            Uniforms(gl, program).set("u_opaquePass", opaquePass);
        }
        setMaterialUniforms(program, item);
        gl.glBindVertexArray(mesh.vertexArray);
        const auto &range = mesh.elements[item.element];
        gl.glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, reinterpret_cast<const void *>(range.offset));
        ++frame.statistics.drawCalls;
        frame.statistics.triangles += std::size_t(range.count) / 3;
    }
    if (bound)
        bound->release();
    gl.glDisable(GL_CULL_FACE);
    gl.glDepthFunc(GL_LEQUAL);
}

void ScenePass::drawBackground(const FrameContext &frame)
{
    Gl &gl = resources_.gl;
    const Scene &scene = frame.scene;
    const GLuint image = resources_.textures.texture(scene.background.contents, ColorSpace::srgb);
    if (!image)
        return; // the clear colour is the background
    QOpenGLShaderProgram &program = resources_.programs.program(shaders::fullscreenVertex, shaders::backgroundFragment);
    program.bind();
    Uniforms uniforms(gl, program);
    glm::mat4 rotation = frame.view.view;
    rotation[3] = glm::vec4(0, 0, 0, 1);
    uniforms.set("u_inverseViewProjection", glm::inverse(frame.view.projection * rotation));
    uniforms.set("u_hasImage", true);
    uniforms.set("u_intensity", scene.background.intensity.presented());
    uniforms.set("u_image", 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, image);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glDepthMask(GL_FALSE);
    gl.glColorMaski(1, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE); // the sky reflects nothing
    gl.glBindVertexArray(resources_.emptyVertexArray);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.glColorMaski(1, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDepthMask(GL_TRUE);
    program.release();
}

} // namespace scene::render
