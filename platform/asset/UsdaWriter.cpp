/*
 * Turns an asset into USD ASCII text with one root prim that holds the mesh hierarchy and a
 * "Materials" scope of preview surfaces. build() settles the root name and the material prim names
 * first, because meshes are written before the materials and refer to them by path. It then walks
 * the nodes recursively and writes the materials last, all into one TextOutput. Names are kept
 * unique among siblings by sets handed down the recursion. Texture paths come from a locator,
 * which write() supplies as paths relative to the output folder.
 */
#include "platform/asset/UsdaWriter.h"

#include "platform/asset/FileAccess.h"
#include "platform/asset/TextOutput.h"
#include "platform/asset/TexturePath.h"

#include <cmath>
#include <set>

namespace asset {

namespace {

// A valid prim name, made unique among the names already given in `taken`.
std::string primName(const std::string &name, std::set<std::string> &taken)
{
    // Replaces each byte that is not alphanumeric with an underscore and puts one in front of a
    // leading digit: "2 wheel" becomes "_2_wheel", and a second one under the same parent
    // "_2_wheel_2".
    std::string id;
    for (char c : name)
        id += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
    if (id.empty() || std::isdigit(static_cast<unsigned char>(id[0])))
        id.insert(id.begin(), '_');
    std::string unique = id;
    for (int n = 2; !taken.insert(unique).second; ++n)
        unique = id + "_" + std::to_string(n);
    return unique;
}

// Escapes the two characters that would end or alter the literal; the callers here pass prim
// names, which contain neither.
std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// Builds one document per object: build() appends to out_ and materialPrims_ without clearing
// them, so it is meant to run once. The asset and the locator are held by reference and must
// outlive it.
class UsdaText {
public:
    UsdaText(const Asset &asset, const UsdaWriter::TextureLocator &texture) : asset_(asset), texture_(texture) {}

    std::string build()
    {
        std::set<std::string> roots;
        const std::string root = primName(asset_.objects.empty() ? "model" : asset_.objects[0].name, roots);
        materialsPath_ = "/" + root + "/Materials";
        std::set<std::string> materialNames;
        // materialPrims_ runs parallel to asset_.materials, so a submesh's material index selects
        // from both.
        for (const Material &m : asset_.materials)
            materialPrims_.push_back(primName(m.name, materialNames));

        out_ << "#usda 1.0\n(\n    defaultPrim = " << quoted(root)
             << "\n    metersPerUnit = 1\n    upAxis = \"Y\"\n)\n\n";
        out_ << "def Xform " << quoted(root) << " (\n    kind = \"component\"\n)\n{\n";
        // Reserves the scope's name under the root: a child node called "Materials" becomes
        // "Materials_2".
        std::set<std::string> children{"Materials"};
        for (std::size_t i = 0; i < asset_.objects.size(); ++i) {
            const Node &object = asset_.objects[i];
            // Further objects become children of the first one's prim and share its name set.
            if (i == 0) // the model is the root prim itself
                body(object, 1, children);
            else
                node(object, 1, children);
        }
        materials();
        out_ << "}\n";
        return out_.text();
    }

private:
    void indent(int depth)
    {
        for (int i = 0; i < depth; ++i)
            out_ << "    ";
    }

    // `siblings` is the parent's set, from which this prim gets its name; its own contents start
    // with a fresh set. No transform is written, so a reader takes the points of nested meshes in
    // the root's space.
    void node(const Node &n, int depth, std::set<std::string> &siblings)
    {
        indent(depth);
        out_ << "def Xform " << quoted(primName(n.name, siblings)) << "\n";
        indent(depth);
        out_ << "{\n";
        std::set<std::string> children;
        body(n, depth + 1, children);
        indent(depth);
        out_ << "}\n";
    }

    void body(const Node &n, int depth, std::set<std::string> &children)
    {
        // The mesh takes its name before the children do, so a child node called "mesh" is the one
        // that gets a suffix.
        if (n.hasGeometry())
            mesh(n.mesh, primName("mesh", children), depth);
        for (const Node &child : n.children)
            node(child, depth, children);
    }

    // Writes a declaration with a bracketed list, letting item(i) append each element. It ends
    // without a line break so that vectors() can still attach metadata; other callers add the
    // break themselves.
    template <typename F>
    void array(int depth, std::string_view declaration, std::size_t count, F &&item)
    {
        indent(depth);
        out_ << declaration << " = [";
        for (std::size_t i = 0; i < count; ++i) {
            if (i)
                out_ << ", ";
            item(i);
        }
        out_ << "]";
    }

    // Writes each value as a tuple such as (0, 1, 0); Vector needs a static length() and
    // operator[]. A given interpolation follows the list in parentheses, as USD expects attribute
    // metadata.
    template <typename Vector>
    void vectors(int depth, std::string_view declaration, const std::vector<Vector> &values,
                 std::string_view interpolation = {})
    {
        array(depth, declaration, values.size(), [&](std::size_t i) {
            out_ << '(';
            for (int k = 0; k < Vector::length(); ++k)
                (k ? out_ << ", " : out_) << values[i][k];
            out_ << ')';
        });
        if (!interpolation.empty())
            out_ << " (\n", indent(depth + 1), out_ << "interpolation = \"" << interpolation << "\"\n", indent(depth),
                out_ << ")";
        out_ << '\n';
    }

    // The index must not be negative, which callers check first; at() throws std::out_of_range for
    // one past the end.
    std::string materialPath(int material) const
    {
        return "<" + materialsPath_ + "/" + materialPrims_.at(std::size_t(material)) + ">";
    }

    void mesh(const Mesh &mesh, const std::string &name, int depth)
    {
        indent(depth);
        out_ << "def Mesh " << quoted(name) << " (\n";
        indent(depth + 1);
        out_ << "prepend apiSchemas = [\"MaterialBindingAPI\"]\n";
        indent(depth);
        out_ << ")\n";
        indent(depth);
        out_ << "{\n";
        const int d = depth + 1;
        const std::size_t triangles = mesh.triangleCount();
        array(d, "int[] faceVertexCounts", triangles, [&](std::size_t) { out_ << '3'; });
        out_ << '\n';
        // Joins the submeshes' indices in order; the face numbers of the subsets below rely on
        // this same order.
        std::vector<std::uint32_t> indices;
        for (const Submesh &s : mesh.submeshes)
            indices.insert(indices.end(), s.indices.begin(), s.indices.end());
        array(d, "int[] faceVertexIndices", indices.size(), [&](std::size_t i) { out_ << indices[i]; });
        out_ << '\n';
        vectors(d, "point3f[] points", mesh.positions);
        // "vertex" means one value per point, so these arrays go with the points by index.
        if (!mesh.normals.empty())
            vectors(d, "normal3f[] normals", mesh.normals, "vertex");
        if (!mesh.texcoords.empty())
            vectors(d, "texCoord2f[] primvars:st", mesh.texcoords, "vertex");
        if (!mesh.colors.empty())
            vectors(d, "color3f[] primvars:displayColor", mesh.colors, "vertex");
        indent(d);
        out_ << "uniform token subdivisionScheme = \"none\"\n";
        // A lone submesh binds its material on the mesh itself; without a material the mesh stays
        // unbound. Several submeshes each get a subset of the faces.
        if (mesh.submeshes.size() == 1 && mesh.submeshes[0].material >= 0) {
            indent(d);
            out_ << "rel material:binding = " << materialPath(mesh.submeshes[0].material) << '\n';
        } else if (mesh.submeshes.size() > 1) {
            std::set<std::string> subsets;
            // Number of the current submesh's first face within the whole mesh: submeshes of 6 and
            // 9 indices cover faces 0 to 1 and 2 to 4.
            std::size_t face = 0;
            for (const Submesh &s : mesh.submeshes) {
                const std::size_t count = s.indices.size() / 3;
                const std::string label = s.material >= 0 ? asset_.materials[std::size_t(s.material)].name : "none";
                indent(d);
                // Two submeshes may share a material, in which case the second subset's name gets
                // a suffix.
                out_ << "def GeomSubset " << quoted(primName(label, subsets)) << "\n";
                indent(d);
                out_ << "{\n";
                indent(d + 1);
                out_ << "uniform token elementType = \"face\"\n";
                indent(d + 1);
                out_ << "uniform token familyName = \"materialBind\"\n";
                array(d + 1, "int[] indices", count, [&](std::size_t i) { out_ << face + i; });
                out_ << '\n';
                if (s.material >= 0) {
                    indent(d + 1);
                    out_ << "rel material:binding = " << materialPath(s.material) << '\n';
                }
                indent(d);
                out_ << "}\n";
                face += count;
            }
        }
        indent(depth);
        out_ << "}\n";
    }

    // The textures of one material that are written, with the shader that reads each.
    struct Slot {
        // Null in the empty Slot that stands for an input without a texture.
        const TextureMap *map;
        std::string_view shader;
        // "rgb" or "r"; it also selects the type of the shader's output, float3 or float.
        std::string_view output;
        // Path from the locator; empty when the texture is not written, which makes input() fall
        // back to a plain value.
        std::string file;
    };

    // Writes the texture reader and, when the map scales or shifts its coordinates, a transform
    // between it and the material's shared coordinate reader. `texcoords` holds the output the
    // texture connects to and is redirected once the transform is written.
    void textureShader(const std::string &path, const Slot &slot)
    {
        const TextureMap &map = *slot.map;
        std::string texcoords = path + "/Texcoords.outputs:result";
        // Scale (-s) and offset (-o) of the texture coordinates.
        if (map.scale != std::array<float, 3>{1, 1, 1} || map.offset != std::array<float, 3>{0, 0, 0}) {
            // Derived from the shader's name, which keeps it unique within the material:
            // "DiffuseTextureTransform".
            const std::string transform = std::string(slot.shader) + "Transform";
            out_ << "            def Shader \"" << transform << "\"\n            {\n"
                 << "                uniform token info:id = \"UsdTransform2d\"\n"
                 << "                float2 inputs:in.connect = <" << texcoords << ">\n"
                 << "                float2 inputs:scale = (" << map.scale[0] << ", " << map.scale[1] << ")\n"
                 << "                float2 inputs:translation = (" << map.offset[0] << ", " << map.offset[1] << ")\n"
                 << "                float2 outputs:result\n            }\n";
            texcoords = path + "/" + transform + ".outputs:result";
        }
        const char *wrap = map.clamp ? "clamp" : "repeat";
        out_ << "            def Shader \"" << slot.shader << "\"\n            {\n"
             << "                uniform token info:id = \"UsdUVTexture\"\n"
             << "                asset inputs:file = @" << slot.file << "@\n"
             << "                float2 inputs:st.connect = <" << texcoords << ">\n"
             << "                token inputs:wrapS = \"" << wrap << "\"\n"
             << "                token inputs:wrapT = \"" << wrap << "\"\n";
        if (slot.shader == "NormalTexture") {
            // Maps texels from 0..1 to -1..1 and scales only x and y by the multiplier: with b =
            // 0.5 an x texel of 1 gives 1 * 1 - 0.5 = 0.5, while z keeps its full range.
            const float b = map.bumpMultiplier;
            out_ << "                float4 inputs:scale = (" << 2 * b << ", " << 2 * b << ", 2, 1)\n"
                 << "                float4 inputs:bias = (" << -b << ", " << -b << ", -1, 0)\n";
        }
        out_ << "                " << (slot.output == "rgb" ? "float3" : "float") << " outputs:" << slot.output
             << "\n            }\n";
    }

    // One input of the surface: connected to its texture when that is written, else a value.
    void input(const std::string &path, std::string_view declaration, const Slot &slot, const std::string &value)
    {
        out_ << "                " << declaration;
        if (!slot.file.empty())
            out_ << ".connect = <" << path << "/" << slot.shader << ".outputs:" << slot.output << ">\n";
        else if (!value.empty())
            out_ << " = " << value << '\n';
        else
            out_ << '\n';
    }

    static std::string value(const Color &c)
    {
        TextOutput t;
        t << '(';
        t.list(c, ", ") << ')';
        return t.text();
    }

    static std::string value(float v)
    {
        TextOutput t;
        t << v;
        return t.text();
    }

    void material(const Material &m, const std::string &prim)
    {
        const std::string path = materialsPath_ + "/" + prim;
        // The order is fixed, as the input() calls below pick their slots by index.
        std::vector<Slot> slots = {
            {&m.diffuseMap, "DiffuseTexture", "rgb", {}},   {&m.emissionMap, "EmissiveTexture", "rgb", {}},
            {&m.roughnessMap, "RoughnessTexture", "r", {}}, {&m.metallicMap, "MetallicTexture", "r", {}},
            {&m.opacityMap, "OpacityTexture", "r", {}},     {&m.normalMap, "NormalTexture", "rgb", {}}};
        bool textured = false;
        for (Slot &slot : slots) {
            // The locator is asked once per set map and may return an empty path to leave that
            // texture out.
            slot.file = slot.map->isSet() ? texture_(*slot.map) : std::string();
            textured |= !slot.file.empty();
        }
        // Without a roughness, the classic specular exponent gives one.
        const float roughness = m.roughness >= 0 ? m.roughness : std::sqrt(2.0f / (m.shininess + 2.0f));
        out_ << "        def Material \"" << prim << "\"\n        {\n"
             << "            token outputs:surface.connect = <" << path << "/Surface.outputs:surface>\n"
             << "            def Shader \"Surface\"\n            {\n"
             << "                uniform token info:id = \"UsdPreviewSurface\"\n";
        input(path, "color3f inputs:diffuseColor", slots[0], value(m.diffuse));
        input(path, "color3f inputs:emissiveColor", slots[1], value(m.emission));
        // A shininess of 0 gives a roughness of 1, and 98 gives sqrt(2 / 100), about 0.14. A
        // negative m.roughness counts as not given.
        input(path, "float inputs:roughness", slots[2], value(roughness));
        // A negative value counts as not metallic.
        input(path, "float inputs:metallic", slots[3], value(std::max(m.metallic, 0.0f)));
        input(path, "float inputs:opacity", slots[4], value(m.opacity));
        input(path, "float inputs:ior", {}, value(m.indexOfRefraction));
        // Without a normal map the input is left out altogether, so the mesh's own normals apply.
        if (!slots[5].file.empty())
            input(path, "normal3f inputs:normal", slots[5], {});
        out_ << "                token outputs:surface\n            }\n";
        // One coordinate reader serves all textures of the material; "st" must match the primvar
        // name that mesh() writes.
        if (textured)
            out_ << "            def Shader \"Texcoords\"\n            {\n"
                 << "                uniform token info:id = \"UsdPrimvarReader_float2\"\n"
                 << "                string inputs:varname = \"st\"\n"
                 << "                float2 outputs:result\n            }\n";
        for (const Slot &slot : slots)
            if (!slot.file.empty())
                textureShader(path, slot);
        out_ << "        }\n";
    }

    void materials()
    {
        // The scope is written even when the asset has no materials.
        out_ << "    def Scope \"Materials\"\n    {\n";
        for (std::size_t i = 0; i < asset_.materials.size(); ++i)
            material(asset_.materials[i], materialPrims_[i]);
        out_ << "    }\n";
    }

    const Asset &asset_;
    const UsdaWriter::TextureLocator &texture_;
    TextOutput out_;
    std::string materialsPath_;
    std::vector<std::string> materialPrims_;
};

} // namespace

std::string UsdaWriter::text(const Asset &asset, const TextureLocator &texture)
{
    return UsdaText(asset, texture).build();
}

void UsdaWriter::write(const Asset &asset, const std::filesystem::path &file)
{
    const std::filesystem::path folder = file.parent_path();
    // The whole text is built before the file is touched, so an exception while building leaves an
    // existing file as it was.
    writeFileAtomically(file, text(asset, [&](const TextureMap &map) { return relativeTexturePath(map, folder); }));
}

} // namespace asset
