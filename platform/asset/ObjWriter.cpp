/*
 * Writes an asset as an OBJ file with an MTL library of the same name beside it. Both texts are
 * built in memory; building the library also decides how each texture is referred to and collects
 * those that must be copied. The copies are written first, then the library and last the OBJ file,
 * so each file appears after those it refers to.
 */
#include "platform/asset/ObjWriter.h"

#include "platform/asset/FileAccess.h"
#include "platform/asset/TextOutput.h"
#include "platform/asset/TexturePackage.h"
#include "platform/asset/TexturePath.h"

namespace asset {

namespace {

// Textures the written file's folder does not already hold are copied into it.
class TextureLocations {
public:
    TextureLocations(const std::filesystem::path &folder, const std::string &copies, const ModelFolder &model)
        : folder_(folder), copies_(copies, false, model)
    {
    }

    // Empty for a map refused when it was read.
    std::string operator()(const TextureMap &map)
    {
        const std::string relative = relativeTexturePath(map, folder_);
        // A path inside the folder, such as `maps/wood.png`, is used as it is. One that leads out
        // of it, like `../wood.png`, or is absolute would break when the folder is moved, so the
        // file is copied and the name of the copy is used. A texture that is not present has
        // nothing to copy and keeps its path.
        if (!map.isPresent() || !(relative.starts_with("../") || std::filesystem::path(relative).is_absolute()))
            return relative;
        return copies_.add(map.file);
    }

    // Has to run after `materialLibrary`, whose calls to `operator()` fill `copies_`.
    void writeCopies() const
    {
        for (const auto &[name, bytes] : copies_.entries()) {
            const std::filesystem::path file = folder_ / name;
            std::error_code error;
            std::filesystem::create_directories(file.parent_path(), error);
            writeFileAtomically(file, std::string_view(bytes.constData(), std::size_t(bytes.size())));
        }
    }

private:
    std::filesystem::path folder_;
    TexturePackage copies_;
};

void writeMap(TextOutput &out, std::string_view keyword, const TextureMap &map, TextureLocations &locate)
{
    const std::string reference = map.isSet() ? locate(map) : std::string();
    // Decided before anything is written, so a map without a usable reference leaves no partial
    // line.
    if (reference.empty())
        return;
    out << keyword;
    // Options are written only where they differ from the defaults, and ahead of the file name, as
    // MTL expects them.
    if (map.scale != std::array<float, 3>{1, 1, 1})
        out << " -s ", out.list(map.scale);
    if (map.offset != std::array<float, 3>{0, 0, 0})
        out << " -o ", out.list(map.offset);
    if (map.bumpMultiplier != 1)
        out << " -bm " << map.bumpMultiplier;
    if (map.clamp)
        out << " -clamp on";
    out << ' ' << reference << '\n';
}

std::string materialLibrary(const Asset &asset, TextureLocations &locate)
{
    TextOutput out;
    for (const Material &m : asset.materials) {
        out << "newmtl " << m.name << "\nKa ";
        out.list(m.ambient) << "\nKd ";
        out.list(m.diffuse) << "\nKs ";
        out.list(m.specular) << "\nKe ";
        out.list(m.emission) << "\nNs " << m.shininess << "\nNi " << m.indexOfRefraction << "\nd " << m.opacity
                             << "\nillum " << m.illumination << '\n';
        // A negative roughness or metallic value means that none is set, so the statement is left
        // out.
        if (m.roughness >= 0)
            out << "Pr " << m.roughness << '\n';
        if (m.metallic >= 0)
            out << "Pm " << m.metallic << '\n';
        writeMap(out, "map_Kd", m.diffuseMap, locate);
        writeMap(out, "map_Ks", m.specularMap, locate);
        writeMap(out, "map_Ke", m.emissionMap, locate);
        writeMap(out, "map_Bump", m.normalMap, locate);
        writeMap(out, "map_Pr", m.roughnessMap, locate);
        writeMap(out, "map_Pm", m.metallicMap, locate);
        writeMap(out, "map_d", m.opacityMap, locate);
        out << '\n';
    }
    return out.text();
}

// Collects the OBJ text of all nodes in one place, because indices in OBJ count through the whole
// file and each mesh has to continue where the previous one ended.
class ObjText {
public:
    explicit ObjText(const Asset &asset) : asset_(asset) {}

    void node(const Node &node, int depth)
    {
        // The top node gets no statement, as `ObjReader` names it after the file. Its children
        // become objects and everything deeper becomes groups, so levels below the second are
        // flattened into a sequence of groups.
        if (depth == 1)
            out_ << "o " << node.name << '\n';
        else if (depth > 1)
            out_ << "g " << node.name << '\n';
        // The node's own mesh comes before its children, whose statements would otherwise claim
        // its faces.
        if (node.hasGeometry())
            mesh(node.mesh);
        for (const Node &child : node.children)
            this->node(child, depth + 1);
    }

    TextOutput &out() { return out_; }

private:
    template <typename Vector>
    void vector(const Vector &v)
    {
        for (int i = 0; i < Vector::length(); ++i)
            out_ << ' ' << v[i];
    }

    void mesh(const Mesh &mesh)
    {
        const std::size_t n = mesh.vertexCount();
        for (std::size_t v = 0; v < n; ++v) {
            out_ << 'v';
            vector(mesh.positions[v]);
            if (!mesh.colors.empty())
                vector(mesh.colors[v]);
            out_ << '\n';
        }
        for (const glm::vec2 &t : mesh.texcoords)
            out_ << "vt", vector(t), out_ << '\n';
        for (const glm::vec3 &n : mesh.normals)
            out_ << "vn", vector(n), out_ << '\n';
        const bool texcoords = !mesh.texcoords.empty(), normals = !mesh.normals.empty();
        for (const Submesh &submesh : mesh.submeshes) {
            // Without a material the keyword stands alone, which `ObjReader` reads as no material.
            // Leaving the line out would let the previous submesh's material carry on.
            out_ << "usemtl";
            if (submesh.material >= 0)
                out_ << ' ' << asset_.materials.at(std::size_t(submesh.material)).name;
            out_ << '\n';
            for (std::size_t i = 0; i < submesh.indices.size(); i += 3) {
                out_ << 'f';
                for (std::size_t k = i; k < i + 3; ++k) {
                    // Mesh indices start at 0 and OBJ indices at 1. After a mesh of 24 vertices,
                    // index 0 of the next one is written as 25.
                    const std::size_t index = submesh.indices[k] + 1;
                    out_ << ' ' << positions_ + index;
                    // Gives the four corner forms `5`, `5/5`, `5//5` and `5/5/5`. With normals
                    // only, this slash and the one before the normal leave the middle empty.
                    if (texcoords || normals)
                        out_ << '/';
                    if (texcoords)
                        out_ << texcoords_ + index;
                    if (normals)
                        out_ << '/' << normals_ + index;
                }
                out_ << '\n';
            }
        }
        // Advanced only after the faces are written, and separately for each attribute. If the
        // first mesh has 24 vertices but no texture coordinates, the second starts at `25/1`.
        positions_ += n;
        texcoords_ += texcoords ? n : 0;
        normals_ += normals ? n : 0;
    }

    const Asset &asset_;
    TextOutput out_;
    std::size_t positions_ = 0; // written so far, the base of the next mesh's indices
    std::size_t texcoords_ = 0;
    std::size_t normals_ = 0;
};

} // namespace

void ObjWriter::write(const Asset &asset, const std::filesystem::path &file)
{
    const std::filesystem::path folder = file.parent_path();
    std::filesystem::path library = file;
    library.replace_extension(".mtl");

    ObjText obj(asset);
    // Only the file name is written, so the pair can be moved together.
    obj.out() << "mtllib " << library.filename().string() << '\n';
    for (const Node &node : asset.objects)
        obj.node(node, 0);
    TextureLocations textures(folder, file.stem().string() + "_textures", ModelFolder(asset.source.parent_path()));
    const std::string materials = materialLibrary(asset, textures);
    textures.writeCopies();
    writeFileAtomically(library, materials);
    writeFileAtomically(file, obj.out().text());
}

} // namespace asset
