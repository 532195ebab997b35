// Reading the showcase's OBJ model dominates opening a showcase. Our reader against tinyobjloader and
// assimp on the same generated files; bytes/s is the file size over the wall-clock time of one read.
#include "platform/asset/ObjReader.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class Writer {
public:
    void text(std::string_view s) { m_out += s; }
    void number(double v)
    {
        char buffer[32];
        m_out += ' ';
        m_out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
    }
    void corner(long long v)
    {
        const std::string i = std::to_string(v);
        m_out += ' ' + i + '/' + i + '/' + i;
    }
    void save(const fs::path &path) const { std::ofstream(path, std::ios::binary) << m_out; }

private:
    std::string m_out;
};

// A grid of (columns x rows) quads: its vertices with texture coordinates and normals, from index `base`.
void grid(Writer &w, int columns, int rows, double x0, double z0)
{
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            w.text("v");
            w.number(x0 + c * 0.01);
            w.number(0.001 * ((c * 7 + r * 13) % 17));
            w.number(z0 + r * 0.01);
            w.text("\nvt");
            w.number(double(c) / columns);
            w.number(double(r) / rows);
            w.text("\nvn");
            w.number(0);
            w.number(1);
            w.number(0);
            w.text("\n");
        }
}

fs::path folder()
{
    const fs::path dir = fs::temp_directory_path() / "pelmox-obj-bench";
    fs::create_directories(dir);
    return dir;
}

// 1M triangles, one material, written as triangles.
void writeSingleMesh(const fs::path &file)
{
    const int n = 708; // 708 x 708 quads = 1,002,528 triangles
    Writer w;
    w.text("mtllib single.mtl\no mesh\n");
    grid(w, n, n, 0, 0);
    w.text("usemtl surface\n");
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const long long a = (long long)r * (n + 1) + c + 1, b = a + 1, d = a + n + 1, e = d + 1;
            w.text("f");
            w.corner(a), w.corner(b), w.corner(e);
            w.text("\nf");
            w.corner(a), w.corner(e), w.corner(d);
            w.text("\n");
        }
    w.save(file);
    std::ofstream(folder() / "single.mtl") << "newmtl surface\nKd 0.8 0.8 0.8\n";
}

// 2M triangles over 1000 groups and 80 materials, written as quads with relative indices.
void writeInterior(const fs::path &file)
{
    Writer w, mtl;
    for (int m = 0; m < 80; ++m) {
        mtl.text("newmtl material " + std::to_string(m) + "\nKd");
        mtl.number(m / 80.0), mtl.number(0.5), mtl.number(0.5);
        mtl.text("\nNs 20\nPr 0.5\n");
    }
    mtl.save(folder() / "interior.mtl");
    w.text("mtllib interior.mtl\n");
    const int columns = 40, rows = 25; // 1000 quads, 2000 triangles per group
    const int count = (columns + 1) * (rows + 1);
    for (int g = 0; g < 1000; ++g) {
        w.text("g part " + std::to_string(g) + "\n");
        grid(w, columns, rows, g % 40, g / 40);
        for (int r = 0; r < rows; ++r) {
            if (r == 0 || r == rows / 2)
                w.text("usemtl material " + std::to_string((g * 3 + r) % 80) + "\n");
            for (int c = 0; c < columns; ++c) {
                const long long a = r * (columns + 1) + c - count, d = a + columns + 1;
                w.text("f");
                w.corner(a), w.corner(a + 1), w.corner(d + 1), w.corner(d);
                w.text("\n");
            }
        }
    }
    w.save(file);
}

// A generated model, written on first use and kept in the temporary folder for later runs.
std::string generated(const char *name, void (*write)(const fs::path &))
{
    const fs::path file = folder() / name;
    if (!fs::exists(file))
        write(file);
    return file.string();
}

const std::string &singleMesh()
{
    static const std::string path = generated("single.obj", writeSingleMesh);
    return path;
}

const std::string &interior()
{
    static const std::string path = generated("interior.obj", writeInterior);
    return path;
}

using Model = const std::string &(*)();

// Times `read` (file -> triangles read) on a model; bytes/s is the file's size over wall-clock time.
template <typename Read>
void measure(benchmark::State &state, Model model, Read read)
{
    const std::string &file = model();
    std::size_t triangles = 0;
    for (auto _ : state)
        triangles = read(state, file);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(file)));
    state.counters["triangles"] = double(triangles);
}

void Pelmox(benchmark::State &state, Model model)
{
    measure(state, model, [](benchmark::State &, const std::string &file) {
        const asset::Asset asset = asset::ObjReader::read(file);
        std::size_t triangles = 0;
        for (const asset::Node *node : asset.allNodes())
            triangles += node->mesh.triangleCount();
        return triangles;
    });
}

void TinyObjLoader(benchmark::State &state, Model model)
{
    measure(state, model, [](benchmark::State &s, const std::string &file) {
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warn, err;
        if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, file.c_str(), folder().c_str(), true))
            s.SkipWithError(err.c_str());
        std::size_t triangles = 0;
        for (const tinyobj::shape_t &shape : shapes)
            triangles += shape.mesh.num_face_vertices.size();
        return triangles;
    });
}

// Triangulated and with identical vertices joined: the same indexed output as ours.
void AssimpImporter(benchmark::State &state, Model model)
{
    measure(state, model, [](benchmark::State &s, const std::string &file) {
        Assimp::Importer importer;
        const aiScene *scene = importer.ReadFile(file, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
        if (!scene)
            s.SkipWithError(importer.GetErrorString());
        std::size_t triangles = 0;
        for (unsigned m = 0; scene && m < scene->mNumMeshes; ++m)
            triangles += scene->mMeshes[m]->mNumFaces;
        return triangles;
    });
}

} // namespace

BENCHMARK_CAPTURE(Pelmox, single_1M, singleMesh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(TinyObjLoader, single_1M, singleMesh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(AssimpImporter, single_1M, singleMesh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Pelmox, interior_2M, interior)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(TinyObjLoader, interior_2M, interior)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(AssimpImporter, interior_2M, interior)->Unit(benchmark::kMillisecond)->UseRealTime();
