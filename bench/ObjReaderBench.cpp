// Reading the showcase's OBJ model dominates opening a showcase. Our reader against tinyobjloader and
// assimp on the same generated files, each read measured two ways: in a warm loop (Google Benchmark's
// iterations in this process) and as a user meets it, once in a fresh process with only the page
// cache warm. The fresh figures come with the reader's peak memory per input byte, and the summary
// prints ours against the outside readers. Two families of files double in size three times to show
// that time and memory grow linearly: faces that share their positions with ever new texture
// coordinates (de-duplication), and one face line of millions of corners (dense text).
//
//   bench_obj_reader [benchmark flags]
#include "FreshProcess.h"

#include "platform/asset/ObjReader.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class Writer {
public:
    void text(std::string_view s) { out_ += s; }
    void number(double v)
    {
        char buffer[32];
        out_ += ' ';
        out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
    }
    void corner(long long v)
    {
        const std::string i = std::to_string(v);
        out_ += ' ' + i + '/' + i + '/' + i;
    }
    void save(const fs::path &path) const { std::ofstream(path, std::ios::binary) << out_; }

private:
    std::string out_;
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

// Three positions shared by every face, each face with texture coordinates of its own: every
// position has as many distinct vertices as there are faces. About 3 MB per step, doubling.
void writeSharedPositions(const fs::path &file, int step)
{
    const long faces = 100'000L << step;
    Writer w;
    w.text("v 0 0 0\nv 1 0 0\nv 0 1 0\n");
    for (long f = 0; f < faces; ++f) {
        w.text("vt");
        w.number(double(f % 1000) / 1000);
        w.number(double(f / 1000) / 1000);
        w.text("\n");
    }
    for (long f = 1; f <= faces; ++f) {
        const std::string t = std::to_string(f);
        w.text("f 1/" + t + " 2/" + t + " 3/" + t + "\n");
    }
    w.save(file);
}

// One face of millions of one-digit corners: the most triangles a byte of text can give. About 4 MB
// per step, doubling.
void writeDenseFace(const fs::path &file, int step)
{
    const long corners = 2'000'000L << step;
    Writer w;
    w.text("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 2 0\nv 1 2 0\nv 2 2 0\nv 2 1 0\nv 2 0 0\nf");
    for (long c = 0; c < corners; ++c) {
        const char corner[] = {' ', char('1' + c % 9)};
        w.text(std::string_view(corner, 2));
    }
    w.text("\n");
    w.save(file);
}

// A generated model, written on first use and kept in the temporary folder for later runs.
struct Model {
    std::string name;
    std::function<void(const fs::path &)> write;
    std::string family; // models of one family double in size from one to the next
    int step = 0;

    std::string path() const
    {
        const fs::path file = folder() / (name + ".obj");
        if (!fs::exists(file))
            write(file);
        return file.string();
    }
};

std::vector<Model> models()
{
    std::vector<Model> list{{"single_1M", writeSingleMesh, "", 0}, {"interior_2M", writeInterior, "", 0}};
    for (int step = 0; step < 4; ++step) {
        list.push_back({"shared_positions_" + std::to_string(step),
                        [step](const fs::path &f) { writeSharedPositions(f, step); }, "shared positions", step});
        list.push_back({"dense_face_" + std::to_string(step), [step](const fs::path &f) { writeDenseFace(f, step); },
                        "dense face", step});
    }
    return list;
}

// A reader: file -> triangles read; throws std::runtime_error when it fails.
struct Reader {
    const char *name;
    std::size_t (*read)(const std::string &file);
};

std::size_t readPelmox(const std::string &file)
{
    const asset::Asset asset = asset::ObjReader::read(file);
    std::size_t triangles = 0;
    for (const asset::Node *node : asset.allNodes())
        triangles += node->mesh.triangleCount();
    return triangles;
}

std::size_t readTinyObjLoader(const std::string &file)
{
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, file.c_str(), folder().c_str(), true))
        throw std::runtime_error(err);
    std::size_t triangles = 0;
    for (const tinyobj::shape_t &shape : shapes)
        triangles += shape.mesh.num_face_vertices.size();
    return triangles;
}

// Triangulated and with identical vertices joined: the same indexed output as ours.
std::size_t readAssimp(const std::string &file)
{
    Assimp::Importer importer;
    const aiScene *scene = importer.ReadFile(file, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
    if (!scene)
        throw std::runtime_error(importer.GetErrorString());
    std::size_t triangles = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        triangles += scene->mMeshes[m]->mNumFaces;
    return triangles;
}

const Reader readers[] = {{"Pelmox", readPelmox}, {"TinyObjLoader", readTinyObjLoader}, {"AssimpImporter", readAssimp}};

const Reader *readerNamed(const std::string &name)
{
    for (const Reader &r : readers)
        if (name == r.name)
            return &r;
    return nullptr;
}

// The child's job: one read in this fresh process, then `warm` more, and the figures of both.
int childRead(const Reader &reader, const std::string &file, int warm)
{
    using Clock = std::chrono::steady_clock;
    const double before = double(bench::residentBytes());
    auto start = Clock::now();
    const std::size_t triangles = reader.read(file);
    bench::printFigure("fresh_ms", std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    bench::printFigure("peak_bytes", double(bench::peakResidentBytes()) - before);
    bench::printFigure("triangles", double(triangles));
    start = Clock::now();
    for (int i = 0; i < warm; ++i)
        reader.read(file);
    if (warm > 0)
        bench::printFigure("warm_ms", std::chrono::duration<double, std::milli>(Clock::now() - start).count() / warm);
    return 0;
}

// Fresh-process figures of one reader on one model, one entry per benchmark iteration.
struct Fresh {
    std::vector<double> freshMs, warmMs, peakPerByte;
};
std::map<std::pair<std::string, std::string>, Fresh> freshResults; // (reader, model)

void measureFresh(benchmark::State &state, const Reader &reader, const Model &model, int warm)
{
    const std::string file = model.path();
    const double size = double(fs::file_size(file));
    Fresh &fresh = freshResults[{reader.name, model.name}];
    for (auto _ : state) {
        const bench::ProcessRun run = bench::runSelf({"--child-read", reader.name, file, std::to_string(warm)});
        if (!run.ok) {
            state.SkipWithError("the child failed");
            return;
        }
        const double ms = run.figure("fresh_ms");
        state.SetIterationTime(ms / 1000);
        fresh.freshMs.push_back(ms);
        fresh.peakPerByte.push_back(run.figure("peak_bytes") / size);
        if (warm > 0)
            fresh.warmMs.push_back(run.figure("warm_ms"));
        state.counters["triangles"] = run.figure("triangles");
    }
    state.counters["peak_B_per_input_B"] = bench::median(fresh.peakPerByte);
    state.counters["file_MB"] = size / 1e6;
    if (warm > 0)
        state.counters["warm_ms"] = bench::median(fresh.warmMs);
    state.SetBytesProcessed(std::int64_t(state.iterations() * size));
}

bool measured(const std::string &model)
{
    return !freshResults[{"Pelmox", model}].freshMs.empty();
}

void printComparison(const std::vector<Model> &list)
{
    if (std::none_of(list.begin(), list.end(), [](const Model &m) { return m.family.empty() && measured(m.name); }))
        return;
    std::printf("\nOne read in a fresh process (page cache warm) next to the warm loop; medians\n");
    std::printf("%-16s %-15s %10s %10s %8s %14s %14s\n", "model", "reader", "fresh ms", "warm ms", "fresh/warm",
                "peak B/input B", "ours/theirs");
    for (const Model &model : list) {
        if (!model.family.empty() || !measured(model.name))
            continue;
        const double ours = bench::median(freshResults[{"Pelmox", model.name}].freshMs);
        for (const Reader &reader : readers) {
            const Fresh &f = freshResults[{reader.name, model.name}];
            const double fresh = bench::median(f.freshMs), warm = bench::median(f.warmMs);
            std::printf("%-16s %-15s %10.1f %10.1f %9.2fx %14.2f %13.2fx\n", model.name.c_str(), reader.name, fresh,
                        warm, fresh / warm, bench::median(f.peakPerByte), ours / fresh);
        }
    }
}

void printGrowth(const std::vector<Model> &list, const std::string &family)
{
    if (std::none_of(list.begin(), list.end(), [&](const Model &m) { return m.family == family && measured(m.name); }))
        return;
    std::printf("\n%s, file size doubling (ours, fresh process; target: time x2.2 or less per doubling, "
                "peak memory a fixed multiple of the file)\n",
                family.c_str());
    std::printf("%10s %10s %12s %16s\n", "file MB", "fresh ms", "growth", "peak B/input B");
    double previous = NAN, first = NAN;
    int doublings = -1;
    for (const Model &model : list) {
        if (model.family != family)
            continue;
        const Fresh &f = freshResults[{"Pelmox", model.name}];
        const double ms = bench::median(f.freshMs);
        std::printf("%10.1f %10.1f %11.2fx %16.2f\n", double(fs::file_size(model.path())) / 1e6, ms, ms / previous,
                    bench::median(f.peakPerByte));
        previous = ms;
        first = std::isnan(first) ? ms : first;
        ++doublings;
    }
    const double mean = std::pow(previous / first, 1.0 / doublings);
    std::printf("%10s %10s %11.2fx  mean growth per doubling: %s\n", "", "", mean, mean <= 2.2 ? "met" : "missed");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--child-read") == 0) {
        const Reader *reader = readerNamed(argv[2]);
        return reader ? childRead(*reader, argv[3], std::atoi(argv[4])) : 2;
    }
    const std::vector<Model> list = models();
    for (const Model &model : list) {
        if (!model.family.empty())
            continue;
        for (const Reader &reader : readers) {
            benchmark::RegisterBenchmark(("Warm/" + std::string(reader.name) + "/" + model.name).c_str(),
                                         [&reader, &model](benchmark::State &state) {
                                             const std::string file = model.path();
                                             std::size_t triangles = 0;
                                             for (auto _ : state)
                                                 triangles = reader.read(file);
                                             state.SetBytesProcessed(std::int64_t(state.iterations())
                                                                     * std::int64_t(fs::file_size(file)));
                                             state.counters["triangles"] = double(triangles);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(
                ("Fresh/" + std::string(reader.name) + "/" + model.name).c_str(),
                [&reader, &model](benchmark::State &state) { measureFresh(state, reader, model, 2); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(3);
        }
    }
    for (const Model &model : list)
        if (!model.family.empty())
            benchmark::RegisterBenchmark(
                ("Fresh/Pelmox/" + model.name).c_str(),
                [&model](benchmark::State &state) { measureFresh(state, readers[0], model, 0); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(3);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printComparison(list);
    printGrowth(list, "shared positions");
    printGrowth(list, "dense face");
    return 0;
}
