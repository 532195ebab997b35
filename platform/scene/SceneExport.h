#pragma once

#include "platform/scene/Material.h"
#include "platform/scene/Node.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace asset {
struct Asset;
}

namespace scene {

class Geometry;
class Scene;

// Writes what a scene shows to a 3D file (OBJ with its MTL, USDA or USDZ) through the asset writers.
// Gathering runs on the main thread and copies only transforms and materials; the meshes are shared.
// Writing runs on any thread: textures go beside the file in "<name>_textures" (image files copied,
// images in memory written as PNG) or into the USDZ package, and nothing appears at the destination
// until everything is written.
class SceneExport {
public:
    // Whether a child of the root node is scene content to export, with everything below it.
    using ContentFilter = std::function<bool(const Node &)>;

    struct Item {
        std::string name;
        std::shared_ptr<const Geometry> geometry;
        glm::mat4 worldTransform{1};
        std::vector<Material> materials; // copies, in the geometry's order
    };
    struct Snapshot {
        std::vector<Item> items;
    };

    // Every visible geometry node of the content, with its world transform. Main thread.
    static Snapshot gather(const Scene &scene, const ContentFilter &isContent);
    // The snapshot as one asset, the meshes in world coordinates; textures are copied or written into
    // textureFolder (made when needed). Throws asset::AssetError.
    static asset::Asset asset(const Snapshot &snapshot, const QString &textureFolder);
    // Writes the snapshot in the format of the file's extension ("obj", "usda", "usdz", any letter
    // case). Returns why it failed, and then leaves nothing behind.
    static std::optional<QString> write(const Snapshot &snapshot, const QString &file);
    // Makes Scene::write export the scene's content in these three formats.
    static void registerWriters(const ContentFilter &isContent);
};

} // namespace scene
