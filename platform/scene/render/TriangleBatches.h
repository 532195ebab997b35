#pragma once

#include "platform/scene/render/Gl.h"

#include <cstddef>
#include <cstdint>

namespace scene::render {

// Submits a pass's indexed triangle draws in batches, flushing after each. A software rasteriser
// shades vertices and bins triangles on the submitting thread and holds every binned triangle until
// a flush hands them to its rasteriser threads: with batches it holds a few batches' worth at once
// and rasterises one while the next is binned. A flush keeps the bound targets' contents; on a
// hardware driver one per batch costs next to nothing.
class TriangleBatches {
public:
    // Triangles per batch. Measured on the software rasteriser: the 2M-triangle interior's first frame
    // keeps about 60 MB less resident than unbatched (100 MB less at 32k, 20 MB at 256k); every flush
    // costs a hand-over to the rasteriser threads, which with other processes on the cores made a
    // frame of a million triangles up to a third slower at 64k and a few per cent at this size.
    static constexpr std::size_t defaultBatchTriangles = 131072;

    explicit TriangleBatches(Gl &gl, std::size_t batchTriangles = defaultBatchTriangles);

    // Draws count 32-bit indices from the byte offset into the bound element buffer, splitting the
    // draw where a batch fills.
    void draw(GLsizei count, std::uintptr_t offset);

private:
    Gl &gl_;
    std::size_t batchTriangles_;
    std::size_t pending_ = 0; // triangles drawn since the last flush
};

} // namespace scene::render
