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
    // keeps about 80 MB less resident than unbatched (100 MB at 32k, 60 MB at 128k); a frame of a
    // million triangles pays for its 16 hand-overs to the rasteriser threads with a few per cent more
    // CPU time, when other processes share the cores.
    static constexpr std::size_t defaultBatchTriangles = 65536;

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
