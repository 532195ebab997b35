#include "platform/scene/render/MeshCache.h"

#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <cstring>

namespace scene::render {

namespace {

// The vertex attribute the surface programs read tangents from.
constexpr GLuint tangentLocation = 2;

// The buffer an allocation made, waited for; 0 when it failed.
GLuint allocatedBuffer(QFuture<GLuint> &allocation)
{
    allocation.waitForFinished();
    return allocation.resultCount() > 0 ? allocation.result() : 0;
}

} // namespace

const GpuMesh::Range &GpuMesh::range(std::size_t element, float tolerance) const
{
    if (element < levels.size())
        for (auto level = levels[element].rbegin(); level != levels[element].rend(); ++level)
            if (level->deviation <= tolerance)
                return level->range;
    return elements[element];
}

bool MeshCache::canWrapArrays()
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context || !context->hasExtension(QByteArrayLiteral("GL_AMD_pinned_memory")))
        return false;
    const auto *renderer = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    return renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
}

MeshCache::~MeshCache()
{
    for (auto &[key, entry] : entries_)
        release(entry);
    releaseReservations();
    deleteAbandoned(true);
}

MeshCache::Entry &MeshCache::entry(const Geometry::Ptr &geometry)
{
    auto it = entries_.find(geometry.get());
    if (it != entries_.end() && it->second.owner.lock() != geometry) {
        // A new geometry at the address of one that is gone.
        release(it->second);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        it = entries_.try_emplace(geometry.get()).first;
        it->second.owner = geometry;
    }
    return it->second;
}

void MeshCache::prepare(const Geometry::Ptr &geometry)
{
    if (!allocator_ || wrapsArrays_)
        return;
    Entry &found = entry(geometry);
    if (found.isUploaded() || found.prepared)
        return;
    const MeshExtent extent = geometry->extent();
    const auto reserved = std::find_if(reserved_.begin(), reserved_.end(),
                                       [&extent](const auto &reservation) { return reservation.first == extent; });
    if (reserved == reserved_.end()) {
        found.prepared = allocate(extent);
    } else {
        found.prepared = std::move(reserved->second);
        reserved_.erase(reserved);
    }
}

void MeshCache::reserve(const MeshExtent &extent)
{
    if (allocator_ && !wrapsArrays_)
        reserved_.emplace_back(extent, allocate(extent));
}

void MeshCache::releaseReservations()
{
    for (auto &[extent, allocation] : reserved_)
        abandon(allocation);
    reserved_.clear();
}

MeshCache::Allocation MeshCache::allocate(const MeshExtent &extent)
{
    // What upload() writes: positions, packed normals (and tangents), texture coordinates and colours;
    // storage of another size is allocated again there.
    const std::size_t packed = sizeof(std::uint32_t);
    const std::size_t vertexBytes = extent.vertices
                                    * (sizeof(glm::vec3) + packed + (extent.tangents ? packed : 0)
                                       + (extent.texcoords ? sizeof(glm::vec2) : 0)
                                       + (extent.colors ? sizeof(glm::vec3) : 0));
    const std::size_t indexBytes = extent.indices * sizeof(std::uint32_t);
    return {{allocator_->allocateBuffer(vertexBytes), vertexBytes},
            {allocator_->allocateBuffer(indexBytes), indexBytes}};
}

MeshCache::Entry &MeshCache::uploaded(const Geometry::Ptr &geometry)
{
    Entry &found = entry(geometry);
    if (!found.isUploaded()) {
        QElapsedTimer timer;
        timer.start();
        Storage vertices, indices;
        if (found.prepared) {
            vertices = take(found.prepared->vertices);
            indices = take(found.prepared->indices);
            found.prepared.reset();
        }
        upload(*geometry, found, vertices, indices);
        found.levelsPending = geometry->hasDetailLevels();
        ++uploadCount_;
        uploadMilliseconds_ += double(timer.nsecsElapsed()) / 1e6;
    }
    return found;
}

MeshCache::Storage MeshCache::take(PendingBuffer &pending)
{
    const GLuint buffer = allocatedBuffer(pending.buffer);
    return {buffer, buffer ? std::optional(pending.bytes) : std::nullopt};
}

const GpuMesh &MeshCache::mesh(const Geometry::Ptr &geometry)
{
    Entry &entry = uploaded(geometry);
    if (entry.levelsPending) {
        if (const auto levels = geometry->detailLevels()) {
            uploadLevels(*geometry, levels, entry);
            entry.levelsPending = false;
        }
    }
    return entry.mesh;
}

int MeshCache::awaitingLevelsCount() const
{
    return int(std::count_if(entries_.begin(), entries_.end(), [](const auto &item) {
        const Entry &entry = item.second;
        if (!entry.levelsPending)
            return false;
        const Geometry::Ptr owner = entry.owner.lock();
        // Levels made but not yet drawn go up with the next draw.
        return owner && !owner->detailLevels();
    }));
}

void MeshCache::addTangents(const Geometry::Ptr &geometry)
{
    GpuMesh &mesh = uploaded(geometry).mesh;
    if (mesh.hasTangents)
        return;
    QElapsedTimer timer;
    timer.start();
    const std::vector<std::uint32_t> tangents = geometry->tangents();
    gl_.glBindVertexArray(mesh.vertexArray);
    gl_.glGenBuffers(1, &mesh.tangentBuffer);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, mesh.tangentBuffer);
    gl_.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(tangents.size() * sizeof(std::uint32_t)), tangents.data(),
                     GL_STATIC_DRAW);
    gl_.glEnableVertexAttribArray(tangentLocation);
    gl_.glVertexAttribPointer(tangentLocation, 4, GL_INT_2_10_10_10_REV, GL_TRUE, 0, nullptr);
    gl_.glBindVertexArray(0);
    mesh.hasTangents = true;
    uploadMilliseconds_ += double(timer.nsecsElapsed()) / 1e6;
}

void MeshCache::collectGarbage()
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    deleteAbandoned(false);
}

void MeshCache::upload(const Geometry &geometry, Entry &entry, Storage vertices, Storage indices)
{
    const MeshData &data = geometry.mesh();
    const std::shared_ptr<const Geometry::SurfaceFrames> frames = geometry.surfaceFrames();
    GpuMesh &mesh = entry.mesh;
    gl_.glGenVertexArrays(1, &mesh.vertexArray);
    gl_.glBindVertexArray(mesh.vertexArray);

    struct Array {
        GLuint location;
        GLint size;
        GLenum type;
        const void *data;
        std::size_t bytes;
    };
    const auto floats = [](GLuint location, const auto &values) {
        using Value = typename std::decay_t<decltype(values)>::value_type;
        return Array{location, GLint(Value::length()), GL_FLOAT, values.data(), values.size() * sizeof(Value)};
    };
    const auto directions = [](GLuint location, const std::vector<std::uint32_t> &packed) {
        return Array{location, 4, GL_INT_2_10_10_10_REV, packed.data(), packed.size() * sizeof(std::uint32_t)};
    };
    const Array arrays[] = {floats(0, data.positions), directions(1, frames->normals),
                            directions(tangentLocation, frames->tangents), floats(3, data.texcoords),
                            floats(4, data.colors)};
    const auto point = [this](const Array &a, std::size_t offset) {
        gl_.glEnableVertexAttribArray(a.location);
        gl_.glVertexAttribPointer(a.location, a.size, a.type, a.type != GL_FLOAT, 0,
                                  reinterpret_cast<const void *>(offset));
    };
    if (wrapsArrays_) {
        // Each array and each element's indices in a buffer of their own, read where they lie.
        entry.wrapped = {geometry.sharedMesh(), frames};
        for (const Array &a : arrays) {
            if (a.bytes == 0)
                continue;
            gl_.glBindBuffer(GL_ARRAY_BUFFER, wrap(entry, a.data, a.bytes));
            point(a, 0);
        }
        mesh.triangleCount = 0;
        for (const auto &element : data.elements) {
            mesh.elements.push_back(
                {wrap(entry, element.data(), element.size() * sizeof(std::uint32_t)), 0, GLsizei(element.size())});
            mesh.triangleCount += element.size() / 3;
        }
    } else {
        // One vertex buffer holds the arrays one after another, each written straight from where it lies.
        std::size_t bytes = 0;
        for (const Array &a : arrays)
            bytes += a.bytes;
        mesh.vertexBuffer = bindStorage(GL_ARRAY_BUFFER, vertices, bytes);
        std::size_t offset = 0;
        for (const Array &a : arrays) {
            if (a.bytes == 0)
                continue;
            gl_.glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(a.bytes), a.data);
            point(a, offset);
            offset += a.bytes;
        }
        writeIndices(data, nullptr, mesh, indices);
    }
    // What a mesh without them reads: texture coordinates (0, 0), white vertex colours.
    QOpenGLFunctions *constants = QOpenGLContext::currentContext()->functions();
    constants->glVertexAttrib2f(3, 0, 0);
    constants->glVertexAttrib3f(4, 1, 1, 1);

    mesh.hasVertexColors = !data.colors.empty();
    mesh.hasTangents = !frames->tangents.empty();
    gl_.glBindVertexArray(0);
    // The buffers hold them now (or the entry does, for the buffers that wrap them); hit tests and
    // exports read the mesh, which stays.
    geometry.releaseSurfaceFrames();
    geometry.makeDetailLevelsInBackground();
}

void MeshCache::uploadLevels(const Geometry &geometry, const std::shared_ptr<const Geometry::DetailLevels> &levels,
                             Entry &entry)
{
    GpuMesh &mesh = entry.mesh;
    if (wrapsArrays_) {
        entry.wrapped.push_back(levels);
        mesh.levels.assign(levels->elements.size(), {});
        for (std::size_t e = 0; e < mesh.levels.size(); ++e)
            for (const DetailLevel &level : levels->elements[e])
                mesh.levels[e].push_back(
                    {{wrap(entry, level.indices.data(), level.indices.size() * sizeof(std::uint32_t)), 0,
                      GLsizei(level.indices.size())},
                     level.deviation});
    } else {
        gl_.glBindVertexArray(mesh.vertexArray);
        writeIndices(geometry.mesh(), levels.get(), mesh, {});
        gl_.glBindVertexArray(0);
    }
    geometry.releaseDetailLevels();
}

GLuint MeshCache::wrap(Entry &entry, const void *data, std::size_t bytes)
{
    if (bytes == 0)
        return 0;
    GLuint buffer = 0;
    gl_.glGenBuffers(1, &buffer);
    entry.wrappers.push_back(buffer);
    gl_.glBindBuffer(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, buffer);
    gl_.glBufferData(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
    gl_.glBindBuffer(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, 0);
    if (gl_.glGetError() != GL_NO_ERROR) {
        // Bytes this driver will not wrap (not aligned as it wants, say) are copied.
        gl_.glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
        gl_.glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
        gl_.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    return buffer;
}

void MeshCache::writeIndices(const MeshData &data, const Geometry::DetailLevels *levels, GpuMesh &mesh, Storage storage)
{
    // The full elements, then the levels of each in turn.
    std::size_t indices = 0;
    mesh.elements.clear();
    for (const auto &element : data.elements) {
        mesh.elements.push_back({0, indices * sizeof(std::uint32_t), GLsizei(element.size())});
        indices += element.size();
    }
    mesh.triangleCount = indices / 3;
    mesh.levels.assign(levels ? levels->elements.size() : 0, {});
    for (std::size_t e = 0; e < mesh.levels.size(); ++e) {
        for (const DetailLevel &level : levels->elements[e]) {
            mesh.levels[e].push_back(
                {{0, indices * sizeof(std::uint32_t), GLsizei(level.indices.size())}, level.deviation});
            indices += level.indices.size();
        }
    }
    const auto write = [&](const GpuMesh::Range &range, const std::vector<std::uint32_t> &values) {
        gl_.glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(range.offset),
                            GLsizeiptr(values.size() * sizeof(std::uint32_t)), values.data());
    };
    mesh.indexBuffer = bindStorage(GL_ELEMENT_ARRAY_BUFFER, storage.buffer ? storage : Storage{mesh.indexBuffer, {}},
                                   indices * sizeof(std::uint32_t));
    for (GpuMesh::Range &range : mesh.elements)
        range.buffer = mesh.indexBuffer;
    for (auto &element : mesh.levels)
        for (GpuMesh::Level &level : element)
            level.range.buffer = mesh.indexBuffer;
    for (std::size_t e = 0; e < data.elements.size(); ++e)
        write(mesh.elements[e], data.elements[e]);
    for (std::size_t e = 0; e < mesh.levels.size(); ++e)
        for (std::size_t l = 0; l < mesh.levels[e].size(); ++l)
            write(mesh.levels[e][l].range, levels->elements[e][l].indices);
}

GLuint MeshCache::bindStorage(GLenum target, Storage storage, std::size_t bytes)
{
    GLuint buffer = storage.buffer;
    if (!buffer)
        gl_.glGenBuffers(1, &buffer);
    gl_.glBindBuffer(target, buffer);
    if (storage.bytes != bytes)
        gl_.glBufferData(target, GLsizeiptr(bytes), nullptr, GL_STATIC_DRAW);
    return buffer;
}

void MeshCache::release(Entry &entry)
{
    if (entry.prepared)
        abandon(*entry.prepared);
    entry.prepared.reset();
    GpuMesh &mesh = entry.mesh;
    gl_.glDeleteVertexArrays(1, &mesh.vertexArray);
    gl_.glDeleteBuffers(1, &mesh.vertexBuffer);
    gl_.glDeleteBuffers(1, &mesh.indexBuffer);
    gl_.glDeleteBuffers(1, &mesh.tangentBuffer);
    gl_.glDeleteBuffers(GLsizei(entry.wrappers.size()), entry.wrappers.data());
    mesh = {};
    entry.wrappers.clear();
    entry.wrapped.clear();
}

void MeshCache::abandon(Allocation &allocation)
{
    abandoned_.push_back(allocation.vertices.buffer);
    abandoned_.push_back(allocation.indices.buffer);
}

void MeshCache::deleteAbandoned(bool wait)
{
    std::erase_if(abandoned_, [this, wait](QFuture<GLuint> &allocation) {
        if (!wait && !allocation.isFinished())
            return false;
        const GLuint buffer = allocatedBuffer(allocation);
        gl_.glDeleteBuffers(1, &buffer);
        return true;
    });
}

} // namespace scene::render
