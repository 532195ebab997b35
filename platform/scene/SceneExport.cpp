/*
 * Turns the visible geometry of a scene into one asset and hands it to the asset writers. gather()
 * walks the chosen children of the root into a Snapshot, asset() flattens that snapshot into
 * world-space meshes with numbered materials and texture files, and write() has the result written
 * into staging before moving it out. A failed texture or export travels up as asset::AssetError,
 * which write() turns into its returned text.
 */
#include "platform/scene/SceneExport.h"

#include "platform/scene/AssetBridge.h"
#include "platform/scene/ExportStaging.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Scene.h"

#include "platform/asset/Asset.h"
#include "platform/asset/AssetError.h"
#include "platform/asset/AssetExporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <map>

namespace scene {

namespace {

// Adds items depth first, a parent before its children. A hidden node ends the walk there, so
// visible nodes below it are left out too.
void collect(const Node::Ptr &node, std::vector<SceneExport::Item> &items)
{
    if (node->isHidden())
        return;
    if (const Geometry::Ptr &geometry = node->geometry()) {
        SceneExport::Item item{node->name(), geometry, node->worldTransform(), {}};
        // A null material becomes a default one instead of being skipped: worldMesh() picks
        // materials by position, so a gap would shift the later ones.
        for (const Material::Ptr &material : geometry->materials)
            item.materials.push_back(material ? *material : Material{});
        items.push_back(std::move(item));
    }
    for (const Node::Ptr &child : node->children())
        collect(child, items);
}

// Gives each texture one file in the texture folder: image files copied, images written as PNG.
class TextureFolder {
public:
    explicit TextureFolder(QString folder) : folder_(std::move(folder)) {}

    std::filesystem::path file(const MaterialProperty &property)
    {
        // Copies of one QImage share a cacheKey, so an image used by several materials is saved
        // once.
        if (const auto image = std::get_if<QImage>(&property.contents))
            return place(QStringLiteral("image-%1").arg(image->cacheKey()), QStringLiteral("png"),
                         [image](const QString &to) { return image->save(to, "PNG"); });
        const auto source = property.imageFile();
        if (!source || !QFileInfo(source->path).isFile())
            return {};
        return place(source->path, QFileInfo(source->path).suffix(),
                     [source](const QString &to) { return QFile::copy(source->path, to); });
    }

private:
    std::filesystem::path place(const QString &key, const QString &suffix,
                                const std::function<bool(const QString &)> &write)
    {
        if (const auto known = files_.find(key); known != files_.end())
            return known->second;
        // Made on the first texture, so a snapshot without textures creates no folder.
        if (!QDir().mkpath(folder_))
            throw asset::AssetError(folder_.toStdString(), "cannot make the texture folder");
        // The count of files so far makes the name unique: a first source "a.jpg" becomes
        // "texture0.jpg", a following QImage "texture1.png". Sources of the same name in different
        // folders thus don't collide.
        const QString to = QDir(folder_).filePath(QStringLiteral("texture%1.%2").arg(files_.size()).arg(suffix));
        if (!write(to))
            throw asset::AssetError(to.toStdString(), "cannot write the texture");
        return files_[key] = std::filesystem::path(to.toStdString());
    }

    QString folder_;
    std::map<QString, std::filesystem::path> files_;
};

// Bakes the world transform into the vertices. firstMaterial is the index in the asset's material
// list at which the item's own materials begin.
asset::Node worldMesh(const SceneExport::Item &item, std::size_t firstMaterial)
{
    const MeshData &mesh = item.geometry->mesh();
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale: with
    // x doubled, (1, 1, 0) becomes (0.5, 1, 0) before normalizing, where the plain matrix would
    // give (2, 1, 0).
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.worldTransform)));
    asset::Node out{item.name, {}, {}};
    out.mesh.positions.reserve(mesh.positions.size());
    for (const glm::vec3 &p : mesh.positions)
        out.mesh.positions.push_back(glm::vec3(item.worldTransform * glm::vec4(p, 1)));
    out.mesh.normals.reserve(mesh.normals.size());
    for (const glm::vec3 &n : mesh.normals)
        out.mesh.normals.push_back(glm::normalize(normalMatrix * n));
    out.mesh.texcoords = mesh.texcoords;
    out.mesh.colors = mesh.colors;
    const std::size_t materials = item.materials.size();
    // Materials repeat when there are fewer than elements: with firstMaterial 4 and two materials,
    // elements 0, 1, 2 get 4, 5, 4. An item without materials gets -1.
    for (std::size_t element = 0; element < mesh.elements.size(); ++element)
        out.mesh.submeshes.push_back(
            {materials ? int(firstMaterial + element % materials) : -1, mesh.elements[element]});
    return out;
}

} // namespace

// isContent is asked about the root's direct children only, and geometry on the root itself is not
// gathered.
SceneExport::Snapshot SceneExport::gather(const Scene &scene, const ContentFilter &isContent)
{
    Snapshot snapshot;
    for (const Node::Ptr &child : scene.rootNode()->children())
        if (isContent(*child))
            collect(child, snapshot.items);
    return snapshot;
}

asset::Asset SceneExport::asset(const Snapshot &snapshot, const QString &textureFolder)
{
    asset::Asset out;
    // The writers take textures from the asset's folder only: here, the texture folder.
    out.source = std::filesystem::path(textureFolder.toStdString()) / "scene";
    out.objects.push_back(asset::Node{"scene", {}, {}});
    TextureFolder textures(textureFolder);
    const auto textureFile = [&textures](const MaterialProperty &property) { return textures.file(property); };
    for (const Item &item : snapshot.items) {
        // Read before the item's materials are appended, so it is the index of the first of them.
        const std::size_t first = out.materials.size();
        for (const Material &material : item.materials)
            out.materials.push_back(AssetBridge::assetMaterial(material, textureFile));
        out.objects.front().children.push_back(worldMesh(item, first));
    }
    return out;
}

std::optional<QString> SceneExport::write(const Snapshot &snapshot, const QString &file)
{
    const QFileInfo target(file);
    const QString extension = target.suffix().toLower();
    if (!asset::AssetExporter::canExport(extension.toStdString()))
        return QStringLiteral("Cannot export files of type \"%1\".").arg(target.suffix());
    const ExportStaging staging(file);
    if (const auto failure = staging.failure())
        return failure;
    const QString stem = target.completeBaseName();
    const QString texturesName = stem + QStringLiteral("_textures");
    try {
        // The USDZ texture folder is an intermediate: ".package" is not among the results below,
        // so it is not moved out.
        const QString textureFolder = extension == u"usdz" ? staging.filePath(QStringLiteral(".package"))
                                                           : staging.filePath(texturesName);
        asset::AssetExporter::exportAsset(asset(snapshot, textureFolder),
                                          staging.filePath(target.fileName()).toStdString());
    } catch (const asset::AssetError &error) {
        return QString::fromUtf8(error.what());
    }
    // What the main file refers to is listed before it: "chair.obj" gives "chair_textures",
    // "chair.mtl", "chair.obj".
    QStringList results{texturesName, target.fileName()};
    if (extension == u"obj")
        results.insert(1, stem + QStringLiteral(".mtl"));
    return staging.moveOut(results, archive::ExistingDestination::replace);
}

void SceneExport::registerWriters(const ContentFilter &isContent)
{
    for (const char *extension : {"obj", "usda", "usdz"})
        Scene::registerWriter(QString::fromLatin1(extension),
                              [isContent](const Scene &scene, const QString &path, QString *error) {
                                  const std::optional<QString> failure = write(gather(scene, isContent), path);
                                  if (failure && error)
                                      *error = *failure;
                                  return !failure;
                              });
}

} // namespace scene
