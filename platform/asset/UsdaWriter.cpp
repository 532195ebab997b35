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

class UsdaText {
public:
    UsdaText(const Asset &asset, const UsdaWriter::TextureLocator &texture) : m_asset(asset), m_texture(texture) {}

    std::string build()
    {
        std::set<std::string> roots;
        const std::string root = primName(m_asset.objects.empty() ? "model" : m_asset.objects[0].name, roots);
        m_materialsPath = "/" + root + "/Materials";
        std::set<std::string> materialNames;
        for (const Material &m : m_asset.materials)
            m_materialPrims.push_back(primName(m.name, materialNames));

        m_out << "#usda 1.0\n(\n    defaultPrim = " << quoted(root) << "\n    metersPerUnit = 1\n    upAxis = \"Y\"\n)\n\n";
        m_out << "def Xform " << quoted(root) << " (\n    kind = \"component\"\n)\n{\n";
        std::set<std::string> children{"Materials"};
        for (std::size_t i = 0; i < m_asset.objects.size(); ++i) {
            const Node &object = m_asset.objects[i];
            if (i == 0) // the model is the root prim itself
                body(object, 1, children);
            else
                node(object, 1, children);
        }
        materials();
        m_out << "}\n";
        return m_out.text();
    }

private:
    void indent(int depth)
    {
        for (int i = 0; i < depth; ++i)
            m_out << "    ";
    }

    void node(const Node &n, int depth, std::set<std::string> &siblings)
    {
        indent(depth);
        m_out << "def Xform " << quoted(primName(n.name, siblings)) << "\n";
        indent(depth);
        m_out << "{\n";
        std::set<std::string> children;
        body(n, depth + 1, children);
        indent(depth);
        m_out << "}\n";
    }

    void body(const Node &n, int depth, std::set<std::string> &children)
    {
        if (n.hasGeometry())
            mesh(n.mesh, primName("mesh", children), depth);
        for (const Node &child : n.children)
            node(child, depth, children);
    }

    template <typename F>
    void array(int depth, std::string_view declaration, std::size_t count, F &&item)
    {
        indent(depth);
        m_out << declaration << " = [";
        for (std::size_t i = 0; i < count; ++i) {
            if (i)
                m_out << ", ";
            item(i);
        }
        m_out << "]";
    }

    template <typename Vector>
    void vectors(int depth, std::string_view declaration, const std::vector<Vector> &values,
                 std::string_view interpolation = {})
    {
        array(depth, declaration, values.size(), [&](std::size_t i) {
            m_out << '(';
            for (int k = 0; k < Vector::length(); ++k)
                (k ? m_out << ", " : m_out) << values[i][k];
            m_out << ')';
        });
        if (!interpolation.empty())
            m_out << " (\n", indent(depth + 1), m_out << "interpolation = \"" << interpolation << "\"\n", indent(depth),
                m_out << ")";
        m_out << '\n';
    }

    std::string materialPath(int material) const
    {
        return "<" + m_materialsPath + "/" + m_materialPrims.at(std::size_t(material)) + ">";
    }

    void mesh(const Mesh &mesh, const std::string &name, int depth)
    {
        indent(depth);
        m_out << "def Mesh " << quoted(name) << " (\n";
        indent(depth + 1);
        m_out << "prepend apiSchemas = [\"MaterialBindingAPI\"]\n";
        indent(depth);
        m_out << ")\n";
        indent(depth);
        m_out << "{\n";
        const int d = depth + 1;
        const std::size_t triangles = mesh.triangleCount();
        array(d, "int[] faceVertexCounts", triangles, [&](std::size_t) { m_out << '3'; });
        m_out << '\n';
        std::vector<std::uint32_t> indices;
        for (const Submesh &s : mesh.submeshes)
            indices.insert(indices.end(), s.indices.begin(), s.indices.end());
        array(d, "int[] faceVertexIndices", indices.size(), [&](std::size_t i) { m_out << indices[i]; });
        m_out << '\n';
        vectors(d, "point3f[] points", mesh.positions);
        if (!mesh.normals.empty())
            vectors(d, "normal3f[] normals", mesh.normals, "vertex");
        if (!mesh.texcoords.empty())
            vectors(d, "texCoord2f[] primvars:st", mesh.texcoords, "vertex");
        if (!mesh.colors.empty())
            vectors(d, "color3f[] primvars:displayColor", mesh.colors, "vertex");
        indent(d);
        m_out << "uniform token subdivisionScheme = \"none\"\n";
        if (mesh.submeshes.size() == 1 && mesh.submeshes[0].material >= 0) {
            indent(d);
            m_out << "rel material:binding = " << materialPath(mesh.submeshes[0].material) << '\n';
        } else if (mesh.submeshes.size() > 1) {
            std::set<std::string> subsets;
            std::size_t face = 0;
            for (const Submesh &s : mesh.submeshes) {
                const std::size_t count = s.indices.size() / 3;
                const std::string label = s.material >= 0 ? m_asset.materials[std::size_t(s.material)].name : "none";
                indent(d);
                m_out << "def GeomSubset " << quoted(primName(label, subsets)) << "\n";
                indent(d);
                m_out << "{\n";
                indent(d + 1);
                m_out << "uniform token elementType = \"face\"\n";
                indent(d + 1);
                m_out << "uniform token familyName = \"materialBind\"\n";
                array(d + 1, "int[] indices", count, [&](std::size_t i) { m_out << face + i; });
                m_out << '\n';
                if (s.material >= 0) {
                    indent(d + 1);
                    m_out << "rel material:binding = " << materialPath(s.material) << '\n';
                }
                indent(d);
                m_out << "}\n";
                face += count;
            }
        }
        indent(depth);
        m_out << "}\n";
    }

    // The textures of one material that are written, with the shader that reads each.
    struct Slot {
        const TextureMap *map;
        std::string_view shader;
        std::string_view output;
        std::string file;
    };

    void textureShader(const std::string &path, const Slot &slot)
    {
        const TextureMap &map = *slot.map;
        std::string texcoords = path + "/Texcoords.outputs:result";
        // Scale (-s) and offset (-o) of the texture coordinates.
        if (map.scale != std::array<float, 3>{1, 1, 1} || map.offset != std::array<float, 3>{0, 0, 0}) {
            const std::string transform = std::string(slot.shader) + "Transform";
            m_out << "            def Shader \"" << transform << "\"\n            {\n"
                  << "                uniform token info:id = \"UsdTransform2d\"\n"
                  << "                float2 inputs:in.connect = <" << texcoords << ">\n"
                  << "                float2 inputs:scale = (" << map.scale[0] << ", " << map.scale[1] << ")\n"
                  << "                float2 inputs:translation = (" << map.offset[0] << ", " << map.offset[1] << ")\n"
                  << "                float2 outputs:result\n            }\n";
            texcoords = path + "/" + transform + ".outputs:result";
        }
        const char *wrap = map.clamp ? "clamp" : "repeat";
        m_out << "            def Shader \"" << slot.shader << "\"\n            {\n"
              << "                uniform token info:id = \"UsdUVTexture\"\n"
              << "                asset inputs:file = @" << slot.file << "@\n"
              << "                float2 inputs:st.connect = <" << texcoords << ">\n"
              << "                token inputs:wrapS = \"" << wrap << "\"\n"
              << "                token inputs:wrapT = \"" << wrap << "\"\n";
        if (slot.shader == "NormalTexture") {
            const float b = map.bumpMultiplier;
            m_out << "                float4 inputs:scale = (" << 2 * b << ", " << 2 * b << ", 2, 1)\n"
                  << "                float4 inputs:bias = (" << -b << ", " << -b << ", -1, 0)\n";
        }
        m_out << "                " << (slot.output == "rgb" ? "float3" : "float") << " outputs:" << slot.output
              << "\n            }\n";
    }

    // One input of the surface: connected to its texture when that is written, else a value.
    void input(const std::string &path, std::string_view declaration, const Slot &slot, const std::string &value)
    {
        m_out << "                " << declaration;
        if (!slot.file.empty())
            m_out << ".connect = <" << path << "/" << slot.shader << ".outputs:" << slot.output << ">\n";
        else if (!value.empty())
            m_out << " = " << value << '\n';
        else
            m_out << '\n';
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
        const std::string path = m_materialsPath + "/" + prim;
        std::vector<Slot> slots = {{&m.diffuseMap, "DiffuseTexture", "rgb", {}},
                                   {&m.emissionMap, "EmissiveTexture", "rgb", {}},
                                   {&m.roughnessMap, "RoughnessTexture", "r", {}},
                                   {&m.metallicMap, "MetallicTexture", "r", {}},
                                   {&m.opacityMap, "OpacityTexture", "r", {}},
                                   {&m.normalMap, "NormalTexture", "rgb", {}}};
        bool textured = false;
        for (Slot &slot : slots) {
            slot.file = slot.map->isSet() ? m_texture(*slot.map) : std::string();
            textured |= !slot.file.empty();
        }
        // Without a roughness, the classic specular exponent gives one.
        const float roughness = m.roughness >= 0 ? m.roughness : std::sqrt(2.0f / (m.shininess + 2.0f));
        m_out << "        def Material \"" << prim << "\"\n        {\n"
              << "            token outputs:surface.connect = <" << path << "/Surface.outputs:surface>\n"
              << "            def Shader \"Surface\"\n            {\n"
              << "                uniform token info:id = \"UsdPreviewSurface\"\n";
        input(path, "color3f inputs:diffuseColor", slots[0], value(m.diffuse));
        input(path, "color3f inputs:emissiveColor", slots[1], value(m.emission));
        input(path, "float inputs:roughness", slots[2], value(roughness));
        input(path, "float inputs:metallic", slots[3], value(std::max(m.metallic, 0.0f)));
        input(path, "float inputs:opacity", slots[4], value(m.opacity));
        input(path, "float inputs:ior", {}, value(m.indexOfRefraction));
        if (!slots[5].file.empty())
            input(path, "normal3f inputs:normal", slots[5], {});
        m_out << "                token outputs:surface\n            }\n";
        if (textured)
            m_out << "            def Shader \"Texcoords\"\n            {\n"
                  << "                uniform token info:id = \"UsdPrimvarReader_float2\"\n"
                  << "                string inputs:varname = \"st\"\n"
                  << "                float2 outputs:result\n            }\n";
        for (const Slot &slot : slots)
            if (!slot.file.empty())
                textureShader(path, slot);
        m_out << "        }\n";
    }

    void materials()
    {
        m_out << "    def Scope \"Materials\"\n    {\n";
        for (std::size_t i = 0; i < m_asset.materials.size(); ++i)
            material(m_asset.materials[i], m_materialPrims[i]);
        m_out << "    }\n";
    }

    const Asset &m_asset;
    const UsdaWriter::TextureLocator &m_texture;
    TextOutput m_out;
    std::string m_materialsPath;
    std::vector<std::string> m_materialPrims;
};

} // namespace

std::string UsdaWriter::text(const Asset &asset, const TextureLocator &texture)
{
    return UsdaText(asset, texture).build();
}

void UsdaWriter::write(const Asset &asset, const std::filesystem::path &file)
{
    const std::filesystem::path folder = file.parent_path();
    writeFileAtomically(file, text(asset, [&](const TextureMap &map) { return relativeTexturePath(map, folder); }));
}

} // namespace asset
