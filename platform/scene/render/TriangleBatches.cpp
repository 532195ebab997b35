#include "platform/scene/render/TriangleBatches.h"

#include <algorithm>

namespace scene::render {

TriangleBatches::TriangleBatches(Gl &gl, std::size_t batchTriangles)
    : gl_(gl), batchTriangles_(std::max<std::size_t>(batchTriangles, 1))
{
}

void TriangleBatches::draw(GLsizei count, std::uintptr_t offset)
{
    for (std::size_t left = std::size_t(std::max(count, 0)) / 3; left > 0;) {
        const std::size_t part = std::min(left, batchTriangles_ - pending_);
        gl_.glDrawElements(GL_TRIANGLES, GLsizei(part * 3), GL_UNSIGNED_INT, reinterpret_cast<const void *>(offset));
        offset += part * 3 * sizeof(GLuint);
        left -= part;
        pending_ += part;
        if (pending_ == batchTriangles_) {
            gl_.glFlush();
            pending_ = 0;
        }
    }
}

} // namespace scene::render
