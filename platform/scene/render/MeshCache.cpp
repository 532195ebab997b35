#include "platform/scene/render/MeshCache.h"

namespace scene::render {

MeshCache::~MeshCache()
{
    for (auto &[key, entry] : entries_)
        release(entry.mesh);
}

const GpuMesh &MeshCache::mesh(const Geometry::Ptr &geometry)
{
    auto it = entries_.find(geometry.get());
    if (it != entries_.end() && it->second.owner.lock() != geometry) {
        // A new geometry at the address of one that is gone.
        release(it->second.mesh);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        it = entries_.emplace(geometry.get(), Entry{geometry, upload(*geometry)}).first;
        ++uploadCount_;
    }
    return it->second.mesh;
}

void MeshCache::collectGarbage()
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            release(it->second.mesh);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

GpuMesh MeshCache::upload(const Geometry &geometry)
{
    using Vertex = InterleavedMesh::Vertex;
    const std::shared_ptr<const InterleavedMesh> laidOut = geometry.interleavedMesh();
    const std::vector<Vertex> &vertices = laidOut->vertices;
    const std::vector<std::uint32_t> &indices = laidOut->indices;
    GpuMesh mesh;
    for (const auto &element : laidOut->elements)
        mesh.elements.push_back({element.first * sizeof(std::uint32_t), GLsizei(element.count)});
    mesh.triangleCount = indices.size() / 3;

    gl_.glGenVertexArrays(1, &mesh.vertexArray);
    gl_.glBindVertexArray(mesh.vertexArray);
    gl_.glGenBuffers(1, &mesh.vertexBuffer);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    gl_.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    gl_.glGenBuffers(1, &mesh.indexBuffer);
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    gl_.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
    const auto attribute = [this](GLuint location, GLint size, std::size_t offset) {
        gl_.glEnableVertexAttribArray(location);
        gl_.glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<const void *>(offset));
    };
    attribute(0, 3, offsetof(Vertex, position));
    attribute(1, 3, offsetof(Vertex, normal));
    attribute(2, 4, offsetof(Vertex, tangent));
    attribute(3, 2, offsetof(Vertex, texcoord));
    gl_.glBindVertexArray(0);
    // The buffers hold it now; hit tests keep their own tree.
    geometry.releaseInterleavedMesh();
    return mesh;
}

void MeshCache::release(GpuMesh &mesh)
{
    gl_.glDeleteVertexArrays(1, &mesh.vertexArray);
    gl_.glDeleteBuffers(1, &mesh.vertexBuffer);
    gl_.glDeleteBuffers(1, &mesh.indexBuffer);
    mesh = {};
}

} // namespace scene::render
