/*
 * Draws a collected scene into the frame's scene buffers, opaque elements first and blended ones
 * over them, each with a program chosen for its maps and the frame's lighting. run() first stores
 * the environment, lights and shadow counts in members, which the choice of program and the
 * uniforms then read for every element. The environment comes before the lights, because the
 * ambient sum starts from its colour. Each element passes through culling, mesh lookup, material
 * binding, program choice and uniforms before its draw. At the end the frame's image handles point
 * at the scene's buffers for the passes that follow.
 */
#include "platform/scene/render/ScenePass.h"

#include "platform/scene/render/EnvironmentLighting.h"
#include "platform/scene/render/FrameStatistics.h"
#include "platform/scene/render/FrameTargets.h"
#include "platform/scene/render/MaterialImages.h"
#include "platform/scene/render/MeshCache.h"
#include "platform/scene/render/SceneCollector.h"
#include "platform/scene/render/ScreenSpaceReflectionPass.h"
#include "platform/scene/render/ShaderProgramCache.h"
#include "platform/scene/render/ShaderSources.h"
#include "platform/scene/render/TextureCache.h"
#include "platform/scene/render/TriangleBatches.h"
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

// A level of detail may leave the full surface by this much on screen.
constexpr float maxDetailPixels = 0.5f;

// The first seven units follow the order of the surface's map slots, because setMaterialUniforms()
// finds a slot's unit by adding its index to diffuseUnit. A new unit belongs after them, and a new
// map slot needs its unit at the same position.
enum TextureUnit : GLint {
    diffuseUnit,
    normalUnit,
    roughnessUnit,
    metalnessUnit,
    ambientOcclusionUnit,
    emissionUnit,
    transparentUnit,
    shadowUnit,
    shadowNearestUnit,
    irradianceUnit,
    prefilteredUnit,
    brdfUnit,
};

// Maps the frame's band of rows onto the whole clip space, so that culling with it leaves out what
// lies outside the band; the identity for a frame drawn whole.
glm::mat4 bandCrop(const FrameContext &frame)
{
    glm::mat4 crop(1);
    if (frame.band.isEmpty())
        return crop;
    const float height = float(frame.size.height());
    const float bottom = 2 * float(frame.band.y()) / height - 1;
    const float top = 2 * float(frame.band.y() + frame.band.height()) / height - 1;
    // Scales and shifts clip-space y so that the band's edges land on -1 and 1. With 1000 rows and
    // a band of rows 250 to 499, bottom is -0.5 and top is 0, so the scale is 4 and the shift 1.
    // The shift sits in the w column, so it also holds before the perspective division.
    crop[1][1] = 2 / (top - bottom);
    crop[3][1] = -(top + bottom) / (top - bottom);
    return crop;
}

GLint wrapMode(WrapMode mode)
{
    switch (mode) {
    case WrapMode::clamp:
        return GL_CLAMP_TO_EDGE;
    case WrapMode::repeat:
        return GL_REPEAT;
    case WrapMode::mirror:
        return GL_MIRRORED_REPEAT;
    case WrapMode::clampToBorder:
        return GL_CLAMP_TO_BORDER;
    }
    // Reached only by a value outside the enumerators.
    return GL_CLAMP_TO_EDGE;
}

glm::vec3 lightRadiance(const Light &light)
{
    return glm::vec3(light.color) * (light.intensity.presented() / 1000.0f);
}

} // namespace

// Fills the environment members for this frame. An image lights through its maps and a single
// colour through the ambient term; without a colour the ambient share is black.
void ScenePass::updateEnvironment(const Scene &scene)
{
    // An image's maps are made once per image; a colour lights evenly.
    const Contents &contents = scene.lightingEnvironment.contents;
    const GLuint environment = resources_.textures.texture(contents, ColorSpace::srgb);
    // Lighting waits for the image's maps as it waits for the image.
    hasEnvironment_ = environment != 0
                      && resources_.environment.update(environment,
                                                       resources_.textures.contentDigest(contents, ColorSpace::srgb));
    environmentIntensity_ = scene.lightingEnvironment.intensity.presented();
    environmentColor_ = glm::vec3(scene.lightingEnvironment.color().value_or(glm::vec4(0))) * environmentIntensity_;
}

void ScenePass::run(FrameContext &frame)
{
    Gl &gl = resources_.gl;
    updateEnvironment(frame.scene);
    prepareLighting(frame);
    // -1 stands for no shadow, for which variantOf() asks for zero cascades.
    shadowLight_ = frame.shadows.cascades.empty() ? -1 : frame.shadows.light;
    cascadeCount_ = int(frame.shadows.cascades.size());
    reflectance_ = ScreenSpaceReflectionPass::wanted(frame.scene);
    // Only the programs of environment lighting and reflectance read the table (made on first use).
    brdfLut_ = hasEnvironment_ || reflectance_ ? resources_.environment.brdfLut() : 0;
    // A band clears and draws its own rows alone, the reflectance that binding the targets clears too.
    const bool banded = !frame.band.isEmpty();
    if (banded) {
        gl.glEnable(GL_SCISSOR_TEST);
        gl.glScissor(0, frame.band.y(), frame.size.width(), frame.band.height());
    }
    // Comes after the scissor is set, since the clearing done here must stay within the band.
    frame.targets.bindScene(frame.size, frame.samples, reflectance_);
    const glm::vec4 clear = frame.scene.background.color().value_or(glm::vec4(0, 0, 0, 1))
                            * frame.scene.background.intensity.presented();
    // Alpha 0: nothing covers the pixel yet (the background image goes under the scene at the resolve).
    gl.glClearColor(clear.r, clear.g, clear.b, 0);
    gl.glClearDepth(1);
    // A clear leaves depth untouched while depth writes are off, so they are switched on first.
    gl.glDepthMask(GL_TRUE);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glEnable(GL_MULTISAMPLE);

    // Opaque elements go first: the depth they leave hides the parts of transparent elements
    // behind them.
    gl.glDisable(GL_BLEND);
    drawItems(frame, frame.collected.opaque, true);
    gl.glEnable(GL_BLEND);
    // Premultiplied "over", alpha included: what a transparent surface lets through of the
    // background image stays in the coverage.
    gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawItems(frame, frame.collected.transparent, false);
    gl.glDisable(GL_BLEND);
    // The last material drawn may have turned depth writes off.
    gl.glDepthMask(GL_TRUE);
    gl.glBindVertexArray(0);
    if (banded)
        gl.glDisable(GL_SCISSOR_TEST);
    // These are the scene's own buffers, possibly multisampled, so the sample counts travel with
    // them; a resolve later replaces both.
    frame.color = frame.targets.sceneColor();
    frame.depth = frame.targets.sceneDepth();
    frame.imageSamples = frame.depthSamples = frame.targets.sceneSamples();
}

// Flattens the lights into parallel arrays in which one index means the same light throughout.
// Ambient lights have no entry: they are summed into one colour.
void ScenePass::prepareLighting(const FrameContext &frame)
{
    FrameLighting &lighting = lighting_;
    // The pass serves many frames, so the previous frame's lights are dropped first.
    lighting = {};
    lighting.ambient = environmentColor_;
    for (const auto &item : frame.collected.lights) {
        const Light &light = *item.light;
        if (light.type == Light::Type::ambient) {
            lighting.ambient += lightRadiance(light);
            continue;
        }
        // Continues rather than stops at the limit, so that ambient lights later in the list still
        // count.
        if (int(lighting.radiance.size()) >= shaders::maxLights)
            continue;
        // The kinds become part of the surface variant, so a change in the number, order or type
        // of lights selects another program.
        lighting.kinds.push_back(light.type == Light::Type::directional ? SurfaceVariant::LightKind::directional
                                 : light.type == Light::Type::omni      ? SurfaceVariant::LightKind::omni
                                                                        : SurfaceVariant::LightKind::spot);
        // The factor pi cancels the 1/pi of a matte surface's reflection, so that a white
        // directional light of intensity 1000 gives a radiance of 1. Ambient light is added
        // without it.
        lighting.radiance.push_back(lightRadiance(light) * float(std::numbers::pi));
        lighting.positions.push_back(item.position);
        lighting.directions.push_back(item.direction);
        // The angles span the whole cone, hence the halves: an outer angle of 60 degrees gives cos
        // 30, about 0.866. The inner angle is capped at the outer one, and its cosine is kept at
        // least 1e-4 above, so the two never coincide even for a hard-edged cone.
        const float outer = std::cos(glm::radians(light.spotOuterAngle / 2));
        const float inner = std::cos(glm::radians(std::min(light.spotInnerAngle, light.spotOuterAngle) / 2));
        lighting.spotCos.emplace_back(std::max(inner, outer + 1e-4f), outer);
    }
}

// Sets what is the same for every element of a frame. Uniform values stay with their program while
// others are bound, so drawItems() calls this once per program in each of its runs.
void ScenePass::setFrameUniforms(QOpenGLShaderProgram &program, const FrameContext &frame)
{
    const RenderView &view = frame.view;
    const ShadowState &shadows = frame.shadows;
    Uniforms uniforms(resources_.gl, program);
    uniforms.set("u_viewProjection", view.projection * view.view);
    uniforms.set("u_view", view.view);
    uniforms.set("u_cameraPosition", view.position);

    uniforms.setArray("u_lightRadiance", lighting_.radiance);
    uniforms.setArray("u_lightPosition", lighting_.positions);
    uniforms.setArray("u_lightDirection", lighting_.directions);
    uniforms.setArray("u_lightSpotCos", lighting_.spotCos);
    uniforms.set("u_ambientLight", lighting_.ambient);

    // Without cascades the variant has no shadow light, so these uniforms are left alone.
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
        // The size of one texel in texture coordinates, 1/2048 for a map of 2048; the lower bound
        // of 1 avoids dividing by zero.
        uniforms.set("u_shadowTexel", 1.0f / float(std::max(shadows.mapSize, 1)));
        uniforms.set("u_shadowColor", shadows.color);
    }
    uniforms.set("u_environmentIntensity", environmentIntensity_);
    uniforms.set("u_prefilteredLevels", float(EnvironmentLighting::prefilteredLevels));

    // Sampler uniforms start at unit 0. Left there, samplers of different types (2D, array, cube)
    // would share a unit, which OpenGL rejects at the draw.
    const std::array<std::pair<const char *, GLint>, 12> samplers{{
        {"u_diffuseMap", diffuseUnit},
        {"u_normalMap", normalUnit},
        {"u_roughnessMap", roughnessUnit},
        {"u_metalnessMap", metalnessUnit},
        {"u_ambientOcclusionMap", ambientOcclusionUnit},
        {"u_emissionMap", emissionUnit},
        {"u_transparentMap", transparentUnit},
        {"u_shadowMap", shadowUnit},
        {"u_shadowMapNearest", shadowNearestUnit},
        {"u_irradianceMap", irradianceUnit},
        {"u_prefilteredMap", prefilteredUnit},
        {"u_brdfLut", brdfUnit},
    }};
    for (const auto &[name, unit] : samplers)
        uniforms.set(name, int(unit));
}

// Reduces each property to a texture and a factor. The binding keeps pointers to the material's
// properties, so it must not outlive the material.
ScenePass::MaterialBinding ScenePass::bindMaterial(const Material &material)
{
    MaterialBinding binding;
    const std::array<MaterialImage, SurfaceVariant::mapCount> images = materialImages(material);
    // Takes the first source available: texture, colour, number, then the fallback, which
    // intensity does not scale. A property whose texture is 0 is therefore drawn from the later
    // sources.
    const auto property = [&](SurfaceVariant::Map map, glm::vec4 fallback, bool colour) {
        const MaterialProperty &value = *images[map].property;
        PropertyBinding &bound = binding.properties[map];
        bound.value = &value;
        bound.texture = resources_.textures.texture(value.contents, images[map].space);
        const float intensity = value.intensity.presented();
        // For colour maps intensity scales rgb alone, so it does not alter opacity: 0.5 gives
        // (0.5, 0.5, 0.5, 1), while a data map gets 0.5 in all four channels.
        bound.factor = fallback;
        if (bound.texture)
            bound.factor = colour ? glm::vec4(glm::vec3(intensity), 1) : glm::vec4(intensity);
        else if (const auto c = value.color())
            bound.factor = glm::vec4(glm::vec3(*c) * intensity, c->a);
        else if (const auto n = value.number())
            bound.factor = glm::vec4(*n * intensity);
    };
    property(SurfaceVariant::diffuse, glm::vec4(1), true);
    property(SurfaceVariant::normal, glm::vec4(1), false);
    property(SurfaceVariant::roughness, glm::vec4(0.5f), false);
    property(SurfaceVariant::metalness, glm::vec4(0), false);
    // The ambient slot's image is the ambient-occlusion map; its colour is not used.
    if (material.ambient.color() || material.ambient.number())
        binding.properties[SurfaceVariant::ambientOcclusion] = {&material.ambient, 0, glm::vec4(1)};
    else
        property(SurfaceVariant::ambientOcclusion, glm::vec4(1), false);
    property(SurfaceVariant::emission, glm::vec4(0), true);
    // A plain number is an opacity and goes into alpha alone: 0.3 gives (1, 1, 1, 0.3). The
    // general path would spread it over rgb too and tint the surface.
    if (const auto n = material.transparent.number())
        binding.properties[SurfaceVariant::transparent] = {&material.transparent, 0, glm::vec4(1, 1, 1, *n)};
    else
        property(SurfaceVariant::transparent, glm::vec4(1), false);
    return binding;
}

// Describes the program an element needs. Two elements with equal variants and shader modifiers
// ask for the same program.
SurfaceVariant ScenePass::variantOf(const DrawItem &item, const GpuMesh &mesh, const MaterialBinding &binding,
                                    bool opaquePass) const
{
    SurfaceVariant variant;
    for (int map = 0; map < SurfaceVariant::mapCount; ++map)
        variant.setMap(SurfaceVariant::Map(map), binding.properties[map].texture != 0);
    // Cut-out surfaces need the alpha test, which keeps the depth test from running before shading.
    variant.alphaTest = opaquePass
                        && (!item.geometry->shaderModifiers.empty()
                            || resources_.textures.hasTranslucentTexels(item.material->diffuse.contents,
                                                                        ColorSpace::srgb));
    variant.reflectance = reflectance_;
    variant.vertexColors = mesh.hasVertexColors;
    // Returns before the lighting fields are filled, so unlit surfaces keep the same variant
    // whatever lights, shadows or environment the scene has.
    if (item.material->lightingModel == LightingModel::constant) {
        variant.constantLighting = true;
        return variant;
    }
    variant.lights = lighting_.kinds;
    variant.shadowLight = shadowLight_;
    variant.cascadeCount = shadowLight_ >= 0 ? cascadeCount_ : 0;
    variant.environment = hasEnvironment_;
    return variant;
}

// The program must already be bound, as glUniform1f writes to the current one. The culling and
// depth state set here lasts until the next element or the resets after the loop.
void ScenePass::setMaterialUniforms(QOpenGLShaderProgram &program, const DrawItem &item, const MaterialBinding &binding)
{
    Gl &gl = resources_.gl;
    const Material &material = *item.material;
    Uniforms uniforms(gl, program);
    static constexpr std::array<const char *, SurfaceVariant::mapCount> names{
        "u_diffuse", "u_normal", "u_roughness", "u_metalness", "u_ambientOcclusion", "u_emission", "u_transparent"};
    for (int map = 0; map < SurfaceVariant::mapCount; ++map) {
        const PropertyBinding &bound = binding.properties[map];
        const std::string name = names[map];
        if (bound.texture) {
            gl.glActiveTexture(GL_TEXTURE0 + GLenum(diffuseUnit + map));
            gl.glBindTexture(GL_TEXTURE_2D, bound.texture);
            // Wrapping is stored in the texture object, not in the material, so it is set at every
            // use: two materials may share an image and wrap it differently.
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode(bound.value->wrapS));
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode(bound.value->wrapT));
            uniforms.set((name + ".transform").c_str(), bound.value->contentsTransform);
        }
        uniforms.set((name + ".factor").c_str(), bound.factor);
    }

    uniforms.set("u_doubleSided", material.doubleSided);
    uniforms.set("u_materialAlpha", std::clamp(material.transparency, 0.0f, 1.0f));
    uniforms.set("u_nodeOpacity", item.opacity);
    uniforms.set("u_model", item.model);
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling: a
    // stretch by 2 along x scales the normal's x by 0.5.
    uniforms.set("u_normalMatrix", glm::inverseTranspose(glm::mat3(item.model)));
    // Parameters that the program does not use have location -1 and are skipped.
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
    // GL_ALWAYS instead of disabling the test, because OpenGL also stops writing depth when the
    // test is off.
    gl.glDepthFunc(material.readsFromDepthBuffer ? GL_LEQUAL : GL_ALWAYS);
}

// Draws the items in the order given, which blending relies on for the transparent ones. Blending
// itself is the caller's to set.
void ScenePass::drawItems(FrameContext &frame, const std::vector<DrawItem> &items, bool opaquePass)
{
    Gl &gl = resources_.gl;
    const GLuint shadowMap = frame.shadows.cascades.empty() ? 0 : frame.shadows.map;
    gl.glActiveTexture(GL_TEXTURE0 + shadowUnit);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, shadowMap);
    gl.glActiveTexture(GL_TEXTURE0 + shadowNearestUnit);
    gl.glBindTexture(GL_TEXTURE_2D_ARRAY, shadowMap);
    // The same map is bound to two units: here a sampler object overrides the texture's own
    // filtering, so shaders can read it both ways.
    gl.glBindSampler(shadowNearestUnit, shadowMap ? frame.shadows.nearestSampler : 0);
    gl.glActiveTexture(GL_TEXTURE0 + irradianceUnit);
    gl.glBindTexture(GL_TEXTURE_CUBE_MAP, resources_.environment.irradianceMap());
    gl.glActiveTexture(GL_TEXTURE0 + prefilteredUnit);
    gl.glBindTexture(GL_TEXTURE_CUBE_MAP, resources_.environment.prefilteredMap());
    gl.glActiveTexture(GL_TEXTURE0 + brdfUnit);
    gl.glBindTexture(GL_TEXTURE_2D, brdfLut_);

    std::set<QOpenGLShaderProgram *> prepared;
    QOpenGLShaderProgram *bound = nullptr;
    TriangleBatches batches(gl, TriangleBatches::shadedBatchTriangles);
    // The crop serves culling only. The shaders get the uncropped matrix, and the scissor cuts the
    // band, so every band shows the same picture as a whole frame.
    const glm::mat4 viewProjection = bandCrop(frame) * frame.view.projection * frame.view.view;
    for (const auto &item : items) {
        if (!intersectsView(item.worldBox, viewProjection))
            continue;
        // Looked up after culling, so elements out of view ask nothing of the mesh cache here.
        const GpuMesh &mesh = resources_.meshes.mesh(item.geometry);
        if (item.element >= mesh.elements.size() || mesh.elements[item.element].count == 0)
            continue;
        const MaterialBinding binding = bindMaterial(*item.material);
        const SurfaceVariant variant = variantOf(item, mesh, binding, opaquePass);
        // Only normal-mapped surfaces need tangents, so they are added when the first such element
        // of the geometry is drawn.
        if (variant.hasMap(SurfaceVariant::normal) && !mesh.hasTangents)
            resources_.meshes.addTangents(item.geometry);
        QOpenGLShaderProgram &program = resources_.programs.surface(item.geometry->shaderModifiers, variant);
        // Neighbouring items often share a program, which then stays bound.
        if (&program != bound) {
            program.bind();
            bound = &program;
            if (prepared.insert(&program).second)
                setFrameUniforms(program, frame);
            // Set at each change of program, not once per frame, because one program can serve
            // both the opaque and the transparent run.
            Uniforms(gl, program).set("u_opaquePass", opaquePass);
        }
        setMaterialUniforms(program, item, binding);
        gl.glBindVertexArray(mesh.vertexArray);
        // Picks a level of detail within half a pixel. With 1000 rows, a projection scale of 1 and
        // the box 10 units away, a pixel spans 0.02 units, so the tolerance is 0.01, or 0.005 for
        // a node scaled by 2. It uses the full frame's height, so all bands pick by the same
        // measure.
        const auto &range = mesh.range(item.element, detailTolerance(item, frame.view.position, frame.view.projection,
                                                                     frame.size.height(), maxDetailPixels));
        // The index buffer binding belongs to the bound vertex array, so the vertex array has to
        // be bound first.
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, range.buffer);
        batches.draw(range.count, range.offset);
        ++frame.statistics.drawCalls;
        frame.statistics.triangles += std::size_t(range.count) / 3;
    }
    // Stays null when every item was culled or empty.
    if (bound)
        bound->release();
    // A sampler left on the unit would override the settings of whatever texture is bound there
    // next.
    gl.glBindSampler(shadowNearestUnit, 0);
    gl.glDisable(GL_CULL_FACE);
    gl.glDepthFunc(GL_LEQUAL);
}

} // namespace scene::render
