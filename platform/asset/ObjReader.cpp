/*
 * Builds an `Asset` from OBJ text in a parallel stage followed by an ordered one. Chunks are
 * counted, their counts are summed to place each in the shared `Attributes` arrays, and they are
 * parsed into them. `Layout` then walks the recorded statements in file order, because the current
 * object, group and material carry over from one chunk to the next, and assigns ranges of faces to
 * mesh plans. `MeshBuilder` turns the plans into meshes, which `Layout` finally moves into the
 * node tree. The plans point into the arrays, so these must stay alive and unresized until the
 * meshes are built.
 */
#include "platform/asset/ObjReader.h"

#include "platform/asset/AssetError.h"
#include "platform/asset/LargeArray.h"
#include "platform/asset/MappedFile.h"
#include "platform/asset/MeshBuilder.h"
#include "platform/asset/ModelFolder.h"
#include "platform/asset/MtlReader.h"
#include "platform/asset/ObjChunk.h"
#include "platform/asset/ParallelFor.h"
#include "platform/asset/TextEncoding.h"
#include "platform/asset/TextParsing.h"

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <optional>

namespace asset {

namespace {

constexpr std::size_t bytesPerChunk = 1 << 20;

using Kind = ObjStatement::Kind;

// Buffers for copies of chunks, each lent to one task at a time and reused by the next, so that no more
// are made than tasks run at once and their pages are touched once.
class ChunkBuffers {
public:
    // Holds a buffer for the length of a scope and hands it back in the destructor, also when the
    // pass throws. It cannot be copied, so a buffer returns to the list only once.
    class Lease {
    public:
        explicit Lease(ChunkBuffers &owner) : owner_(owner), buffer_(owner.take()) {}
        ~Lease() { owner_.give(std::move(buffer_)); }
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;

        PieceBuffer &operator*() { return buffer_; }

    private:
        ChunkBuffers &owner_;
        PieceBuffer buffer_;
    };

    // Frees the buffers that were handed back. One still on loan would return to the list
    // afterwards, so this belongs after the last pass.
    void clear()
    {
        const std::lock_guard lock(mutex_);
        free_.clear();
    }

private:
    PieceBuffer take()
    {
        const std::lock_guard lock(mutex_);
        if (free_.empty())
            return {};
        PieceBuffer buffer = std::move(free_.back());
        free_.pop_back();
        return buffer;
    }

    void give(PieceBuffer buffer)
    {
        const std::lock_guard lock(mutex_);
        free_.push_back(std::move(buffer));
    }

    std::mutex mutex_;
    std::vector<PieceBuffer> free_;
};

// The file's attribute and face arrays, sized from its counts; chunks parse into them.
struct Attributes {
    // Stays empty unless some chunk has colours; otherwise as long as `positions`.
    std::vector<float> positions, texcoords, normals, colors;
    std::vector<ObjCorner> corners;
    std::vector<std::uint32_t> faceStarts; // each chunk's, one past its faces

    // Needs every chunk's `before` to be set. The chunks keep raw pointers into these vectors, so
    // the vectors must not be resized afterwards.
    Attributes(const ObjCounts &total, std::vector<ObjChunk> &chunks)
    {
        resizeLarge(positions, std::size_t(total.positions) * 3);
        resizeLarge(texcoords, std::size_t(total.texcoords) * 2);
        resizeLarge(normals, std::size_t(total.normals) * 3);
        resizeLarge(corners, total.corners);
        resizeLarge(faceStarts, total.faces + chunks.size());
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            chunks[i].corners = corners.data() + chunks[i].before.corners;
            // Adding `i` skips the closing entry of each earlier chunk. If chunk 0 has 10 faces it
            // uses entries 0 to 10, and chunk 1 starts at 10 + 1 = 11. Without it, a chunk's
            // closing entry and the next one's first face would share a place.
            chunks[i].faceStarts = faceStarts.data() + chunks[i].before.faces + i;
        }
    }

    ObjAttributes target() { return {positions.data(), texcoords.data(), normals.data()}; }

    // Colours are rare: chunks keep their own, joined here when any has them.
    void joinColors(const std::vector<ObjChunk> &chunks)
    {
        if (std::none_of(chunks.begin(), chunks.end(), [](const ObjChunk &c) { return !c.colors.empty(); }))
            return;
        // White is the default for the positions of chunks without colours; the others overwrite
        // their own part.
        colors.assign(positions.size(), 1.0f);
        for (const ObjChunk &c : chunks)
            std::copy(c.colors.begin(), c.colors.end(), colors.begin() + std::size_t(c.before.positions) * 3);
    }

    VertexSource source() const
    {
        return {positions.data(), texcoords.data(), normals.data(), colors.empty() ? nullptr : colors.data()};
    }
};

// Follows the statements in file order and sorts triangles into meshes and their submeshes, building
// the node hierarchy alongside.
class Layout {
public:
    // Keeps references to `file` and `asset`, so both must outlive the layout. Materials and
    // warnings go straight into the asset.
    Layout(const std::filesystem::path &file, Asset &asset) : file_(file), asset_(asset), folder_(file.parent_path()) {}

    // Runs over all chunks before `place`, so that a material can be used above the line that
    // names its library. Otherwise `material` would report it as undefined. A library named
    // repeatedly is read once, compared by its resolved path.
    void readLibraries(const std::vector<ObjChunk> &chunks)
    {
        std::vector<std::filesystem::path> read;
        for (const ObjChunk &chunk : chunks)
            for (const ObjStatement &s : chunk.statements)
                if (s.kind == Kind::library)
                    for (const std::filesystem::path &library : libraries(s))
                        if (std::find(read.begin(), read.end(), library) == read.end()) {
                            read.push_back(library);
                            addMaterials(MtlReader(library, folder_, asset_.warnings).read());
                        }
    }

    void place(const std::vector<ObjChunk> &chunks)
    {
        for (const ObjChunk &chunk : chunks) {
            // Face numbers in statements are relative to the chunk, so counting restarts here,
            // while group, mesh and material stay as the previous chunk left them.
            std::uint32_t face = 0;
            for (const ObjStatement &s : chunk.statements) {
                // The faces before a statement belong to the state before it, so they are placed
                // first. Statements at faces 2 and 5 of 8 give the runs 0 to 2, 2 to 5 and 5 to 8,
                // each without its end. Two statements at the same face give an empty run, which
                // `addRun` skips.
                addRun(chunk, face, s.face);
                face = s.face;
                apply(s);
            }
            addRun(chunk, face, chunk.faceCount());
        }
    }

    const std::vector<MeshPlan> &plans() const { return plans_; }

    // The model node; takes the built meshes.
    Node model(std::vector<Mesh> meshes) const
    {
        // `meshes` must be in the order of `plans()`, since the groups refer to them by plan
        // index. The root takes the faces outside any object, and `car.obj` gives it the name
        // `car`.
        Node root = node(file_.stem().string(), root_, meshes);
        for (const Object &object : objects_) {
            Node child = node(object.name, object.groups, meshes);
            root.children.push_back(std::move(child));
        }
        return root;
    }

private:
    // Meshes of an object, or of the model outside any object: its own (key "") and its groups'.
    using Groups = std::vector<std::pair<std::string, std::size_t>>;
    struct Object {
        std::string name;
        Groups groups;
    };

    // The mesh with the empty key becomes the node's own, and each named group becomes a child.
    // Meshes without submeshes are left out. Meshes are moved from, which works because each plan
    // index is held by a single group entry.
    static Node node(const std::string &name, const Groups &groups, std::vector<Mesh> &meshes)
    {
        Node n{name, {}, {}};
        for (const auto &[group, mesh] : groups) {
            if (meshes[mesh].submeshes.empty())
                continue;
            if (group.empty())
                n.mesh = std::move(meshes[mesh]);
            else
                n.children.push_back(Node{group, std::move(meshes[mesh]), {}});
        }
        return n;
    }

    // A library line names one file, which may hold spaces, or several separated by spaces.
    std::vector<std::filesystem::path> libraries(const ObjStatement &s)
    {
        // The whole value is tried first, so `my colors.mtl` is found as one file before it would
        // be split into two names.
        const ModelFolder::Resolved whole = folder_.resolve(s.value);
        if (whole.status == ModelFolder::Status::found)
            return {whole.file};
        std::vector<std::filesystem::path> files;
        const char *p = s.value.data();
        const char *end = p + s.value.size();
        for (std::string_view name = text::word(p, end); !name.empty(); name = text::word(p, end)) {
            const ModelFolder::Resolved part = folder_.resolve(name);
            if (part.status != ModelFolder::Status::found) {
                // One name that cannot be resolved drops the entire line: none of its libraries is
                // read, and a single warning quotes the full value.
                asset_.warnings.push_back(
                    ModelFolder::warning(file_, s.line, "material library", s.value, whole.status));
                return {};
            }
            files.push_back(part.file);
        }
        return files;
    }

    void addMaterials(std::vector<Material> materials)
    {
        // The first definition of a name wins and later ones are dropped. The index is taken
        // before the material is appended, so map and vector have to grow together.
        for (Material &m : materials)
            if (materialIndex_.try_emplace(m.name, int(asset_.materials.size())).second)
                asset_.materials.push_back(std::move(m));
    }

    int material(const ObjStatement &s)
    {
        // A `usemtl` without a name returns to faces without a material.
        if (s.value.empty())
            return -1;
        auto [it, added] = materialIndex_.try_emplace(s.value, int(asset_.materials.size()));
        // An undefined material is added under its name, so its faces still form a submesh of
        // their own and later uses find it without a second warning.
        if (added) {
            asset_.warnings.push_back(file_.string() + ":" + std::to_string(s.line) + ": material \"" + s.value
                                      + "\" is not defined");
            asset_.materials.emplace_back().name = s.value;
        }
        return it->second;
    }

    // Changing object or group only clears the cached mesh; the new one is looked up when a face
    // needs it. The material is kept, so it carries on into the next object or group.
    void apply(const ObjStatement &s)
    {
        switch (s.kind) {
        case Kind::object:
            // Each `o` statement opens a new object, even when the name was used before.
            objects_.push_back({s.value, {}});
            group_.clear();
            mesh_.reset();
            break;
        case Kind::group:
            // The group `default` shares the empty key, so its faces join the object's own mesh.
            group_ = s.value == "default" ? std::string() : s.value;
            mesh_.reset();
            break;
        case Kind::material:
            material_ = material(s);
            break;
        case Kind::library:
            break;
        }
    }

    // Creates a plan at the first face that needs it, so groups without faces leave none.
    // Returning to an earlier group of the same object finds its plan again and extends it.
    std::size_t currentMesh()
    {
        if (mesh_)
            return *mesh_;
        Groups &groups = objects_.empty() ? root_ : objects_.back().groups;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == group_; });
        if (it == groups.end()) {
            groups.emplace_back(group_, plans_.size());
            plans_.emplace_back();
            it = groups.end() - 1;
        }
        mesh_ = it->second;
        return it->second;
    }

    void addRun(const ObjChunk &chunk, std::uint32_t first, std::uint32_t last)
    {
        if (first == last)
            return;
        MeshPlan &plan = plans_[currentMesh()];
        // Submeshes are numbered by first use within the mesh. If `plan.materials` holds 3 and -1,
        // a run without material goes to submesh 1, and returning to material 3 reuses submesh 0.
        auto submesh = std::find(plan.materials.begin(), plan.materials.end(), material_);
        if (submesh == plan.materials.end())
            submesh = plan.materials.insert(plan.materials.end(), material_);
        plan.runs.push_back(
            {chunk.corners, chunk.faceStarts, first, last, std::uint32_t(submesh - plan.materials.begin())});
    }

    const std::filesystem::path &file_;
    Asset &asset_;
    ModelFolder folder_;
    std::map<std::string, int> materialIndex_;
    std::vector<MeshPlan> plans_;
    Groups root_;
    std::vector<Object> objects_;
    std::string group_;
    std::optional<std::size_t> mesh_;
    int material_ = -1;
};

} // namespace

Asset ObjReader::read(const std::filesystem::path &file)
{
    const MappedFile mapped(file);
    // Only the lines at the chunks' boundaries are read through the mapping: the passes read copies, so a
    // large file is never resident whole.
    return parse(mapped.text(), file,
                 [&mapped](std::string_view piece, PieceBuffer &buffer) { return mapped.copy(piece, buffer); });
}

Asset ObjReader::parse(std::string_view bytes, const std::filesystem::path &file)
{
    return parse(bytes, file, [](std::string_view piece, PieceBuffer &) { return piece; });
}

Asset ObjReader::parse(std::string_view bytes, const std::filesystem::path &file, const PieceReader &readPiece)
{
    const std::string_view text = utf8Text(bytes, file);
    // One chunk per full MiB of text, but at least one and at most four per worker: 10 MiB with 8
    // workers gives 10 chunks, 100 MiB gives 32.
    std::vector<ObjChunk> chunks = ObjChunk::split(
        text, std::clamp<std::size_t>(text.size() / bytesPerChunk, 1, workerCount() * 4));
    ChunkBuffers buffers;
    const auto eachChunk = [&](const auto &pass) {
        parallelFor(chunks.size(), [&](std::size_t i) {
            // The lease lives until the pass returns, as the bytes given to it may lie in this
            // buffer. A pass must therefore not keep views of them.
            ChunkBuffers::Lease buffer(buffers);
            pass(chunks[i], readPiece(chunks[i].text, *buffer));
        });
    };
    eachChunk([](ObjChunk &chunk, std::string_view bytes) { chunk.count(bytes); });
    ObjCounts total;
    for (ObjChunk &chunk : chunks) {
        // Taken before the chunk's own counts are added: chunks with 100 and 50 positions get 0
        // and 100, and the total becomes 150.
        chunk.before = total;
        total += chunk.own;
    }
    // Face starts are 32-bit corner numbers, so a larger total could not be represented. The check
    // comes before the arrays are allocated.
    if (total.corners > std::numeric_limits<std::uint32_t>::max())
        throw AssetError(file, "too many face corners: " + std::to_string(total.corners));
    Attributes attributes(total, chunks);
    eachChunk([&](ObjChunk &chunk, std::string_view bytes) { chunk.parse(bytes, total, attributes.target()); });
    // Gone before the meshes are built.
    buffers.clear();
    // Chunks finish in any order, but searching them in file order reports the earliest error, as
    // each chunk stops at its first one.
    const auto failed = std::find_if(chunks.begin(), chunks.end(), [](const ObjChunk &c) { return c.errorLine > 0; });
    if (failed != chunks.end())
        throw AssetError(file, failed->errorLine, failed->error);
    attributes.joinColors(chunks);

    Asset asset;
    asset.source = file;
    Layout layout(file, asset);
    layout.readLibraries(chunks);
    layout.place(chunks);
    asset.objects.push_back(layout.model(MeshBuilder::build(layout.plans(), attributes.source())));
    return asset;
}

} // namespace asset
