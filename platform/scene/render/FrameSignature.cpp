/*
 * Boils a scene and its point of view down to a 64-bit digest. frameSignature() feeds the
 * background and lighting, then the node tree depth first, then the eye into one Digest through
 * the add() overloads; eyeSignature() feeds another with the eye alone. A field that changes the
 * picture must be added here, or the signature stays the same when it changes.
 */
#include "platform/scene/render/FrameSignature.h"

#include "platform/scene/render/Digest.h"

#include <QHash>

namespace scene::render {

namespace {

// Images count by QImage's cache key, which changes when their pixels are altered, and files by
// path alone. A file rewritten in place therefore gives the same digest, while an equal image
// built separately gives another.
void add(Digest &digest, const MaterialProperty &property)
{
    const Contents &contents = property.contents;
    // The index tells the kinds of contents apart; a kind with no branch below adds nothing more.
    digest.add(contents.index());
    if (const auto *colour = std::get_if<glm::vec4>(&contents))
        digest.add(*colour);
    else if (const auto *number = std::get_if<float>(&contents))
        digest.add(*number);
    else if (const auto *image = std::get_if<QImage>(&contents))
        digest.add(image->cacheKey());
    else if (const auto *file = std::get_if<ImageFile>(&contents))
        digest.add(qHash(file->path));
    else if (const auto *widget = std::get_if<WidgetImage>(&contents))
        digest.add(widget->widget.data());
    digest.add(property.intensity.presented());
    digest.add(property.contentsTransform);
    digest.add(property.wrapS);
    digest.add(property.wrapT);
}

void add(Digest &digest, const Material &material)
{
    digest.add(material.lightingModel);
    for (const MaterialProperty *property :
         {&material.diffuse, &material.normal, &material.roughness, &material.metalness, &material.transparent,
          &material.specular, &material.ambient, &material.emission})
        add(digest, *property);
    digest.add(material.transparency);
    digest.add(material.fresnelExponent);
    digest.add(material.shininess);
    digest.add(material.readsFromDepthBuffer);
    digest.add(material.writesToDepthBuffer);
    digest.add(material.locksAmbientWithDiffuse);
    digest.add(material.doubleSided);
}

// The address stands for the mesh, so of the changes made in place only those to materials,
// parameters and shader modifiers show in the digest.
void add(Digest &digest, const Geometry &geometry)
{
    digest.add(&geometry);
    for (const auto &material : geometry.materials) {
        digest.add(material.get());
        if (material)
            add(digest, *material);
    }
    for (const auto &[name, value] : geometry.parameters) {
        digest.add(std::string_view(name));
        digest.add(value);
    }
    for (const auto &[entry, source] : geometry.shaderModifiers) {
        digest.add(entry);
        digest.add(std::string_view(source));
    }
}

// Holds no position: the node's add() has already put in the transform that places the light.
void add(Digest &digest, const Light &light)
{
    digest.add(light.type);
    digest.add(light.intensity.presented());
    digest.add(light.color);
    digest.add(light.castsShadow);
    digest.add(light.shadowColor);
    digest.add(light.shadowRadius);
    digest.add(light.shadowCascadeCount);
    digest.add(light.shadowMapSize);
    digest.add(light.spotInnerAngle);
    digest.add(light.spotOuterAngle);
}

void add(Digest &digest, const Camera &camera)
{
    digest.add(camera.fieldOfView.presented());
    digest.add(camera.orthographicScale.presented());
    for (const bool flag : {camera.usesOrthographicProjection, camera.automaticallyAdjustsZRange, camera.wantsHDR,
                            camera.wantsExposureAdaptation, camera.wantsDepthOfField})
        digest.add(flag);
    for (const double value :
         {camera.zNear, camera.zFar, camera.exposureOffset.presented(), camera.exposureAdaptationBrighteningSpeedFactor,
          camera.exposureAdaptationDarkeningSpeedFactor, camera.minimumExposure, camera.maximumExposure,
          camera.bloomIntensity, camera.bloomThreshold, camera.bloomBlurRadius,
          camera.screenSpaceAmbientOcclusionIntensity, camera.screenSpaceAmbientOcclusionRadius,
          camera.screenSpaceAmbientOcclusionBias, camera.screenSpaceAmbientOcclusionDepthThreshold,
          camera.screenSpaceAmbientOcclusionNormalThreshold, camera.saturation, camera.fStop, camera.focusDistance})
        digest.add(value);
    digest.add(camera.apertureBladeCount);
}

void add(Digest &digest, const Node &node)
{
    // A hidden node adds only this flag, so changes to it or below it leave the signature alone.
    digest.add(node.isHidden());
    if (node.isHidden())
        return;
    digest.add(node.presentedTransform());
    digest.add(node.presentedOpacity());
    digest.add(node.castsShadow());
    // A constrained node's own transform need not tell where it ends up, so its world transform
    // goes in too.
    if (!node.constraints().empty())
        digest.add(node.presentationWorldTransform());
    if (const auto &geometry = node.geometry())
        add(digest, *geometry);
    if (const auto &light = node.light())
        add(digest, *light);
    // The count fixes the tree's shape. A holding B holding C gives counts 1, 1, 0, while A
    // holding both B and C gives 2, 0, 0; without them both would feed the same values.
    digest.add(node.children().size());
    for (const auto &child : node.children())
        add(digest, *child);
}

} // namespace

std::uint64_t frameSignature(const Scene &scene, const Node *pointOfView)
{
    Digest digest;
    add(digest, scene.background);
    add(digest, scene.lightingEnvironment);
    digest.add(scene.wantsScreenSpaceReflection);
    add(digest, *scene.rootNode());
    // The tree walk adds no cameras, so only the point of view's camera counts. Its world
    // transform goes in even if the node is hidden.
    digest.add(pointOfView);
    if (pointOfView) {
        digest.add(pointOfView->presentationWorldTransform());
        if (const auto &camera = pointOfView->camera())
            add(digest, *camera);
    }
    return digest.value();
}

// Leaves out the rest of the camera: a change of zNear or exposure offset alters frameSignature()
// but not this.
std::uint64_t eyeSignature(const Node *pointOfView)
{
    Digest digest;
    digest.add(pointOfView);
    if (pointOfView) {
        digest.add(pointOfView->presentationWorldTransform());
        if (const auto &camera = pointOfView->camera()) {
            digest.add(camera->fieldOfView.presented());
            digest.add(camera->orthographicScale.presented());
        }
    }
    return digest.value();
}

} // namespace scene::render
