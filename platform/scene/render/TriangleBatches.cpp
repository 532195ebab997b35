#include "platform/scene/render/TriangleBatches.h"

#include <algorithm>

namespace scene::render {

namespace {

// How long one wait for a batch lasts before it is checked again.
constexpr GLuint64 waitNanoseconds = 1'000'000'000;

} // namespace

TriangleBatches::TriangleBatches(Gl &gl, std::size_t batchTriangles)
    : gl_(gl), batchTriangles_(std::max<std::size_t>(batchTriangles, 1))
{
}

TriangleBatches::~TriangleBatches()
{
    if (!flushed_.empty()) {
        gl_.glFlush();
        waitUntilInFlight(0);
    }
}

void TriangleBatches::waitUntilInFlight(std::size_t batches)
{
    for (; flushed_.size() > batches; flushed_.pop_front()) {
        while (gl_.glClientWaitSync(flushed_.front(), 0, waitNanoseconds) == GL_TIMEOUT_EXPIRED) {
        }
        gl_.glDeleteSync(flushed_.front());
    }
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
            flushed_.push_back(gl_.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
            waitUntilInFlight(batchesInFlight);
        }
    }
}

} // namespace scene::render
