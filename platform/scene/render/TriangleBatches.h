#pragma once

#include "platform/scene/render/Gl.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace scene::render {

// Submits a pass's indexed triangle draws in batches, flushing after each. A software rasteriser
// shades vertices and bins triangles on the submitting thread and holds every binned triangle until
// a flush hands them to its rasteriser threads: with batches it holds a few batches' worth at once
// and rasterises one while the next is binned. A flush keeps the bound targets' contents; on a
// hardware driver one per batch costs next to nothing. Binning runs ahead of rasterising by at most
// batchesInFlight batches, and a pass's batches are rasterised before the next pass bins: without a
// bound, a rasteriser slowed by other processes on the cores lets binned batches pile up, each holding
// its triangles in fresh memory.
class TriangleBatches {
public:
    // Triangles per batch. The rasteriser holds each binned triangle with every vertex output set up,
    // so the right size depends on what a triangle carries. Measured on the software rasteriser with
    // the 2M-triangle interior's first frame (alternating runs on a loaded machine, medians):
    // - depth only (shadows): a position per vertex, small bins; every flush costs a hand-over to the
    //   rasteriser threads, which with other processes on the cores made a frame of a million
    //   triangles up to a third slower at 64k than at 128k while binning ran unbounded. Bounded (below),
    //   the rasteriser keeps the bins of each batch it was handed until it reuses them: at 64k the
    //   first frame's draw peaks at 342-343 MB against 357 at 128k, no slower (603-734 against
    //   742-809 ms for its upload and draw, load 7);
    static constexpr std::size_t depthOnlyBatchTriangles = 65536;
    // - shaded (the scene): normals, texture and shadow coordinates and more per vertex; at 32k the
    //   peak is about 50 MB lower than at 128k (388 against 437 MB) and a moving camera through a
    //   million triangles was no slower.
    static constexpr std::size_t shadedBatchTriangles = 32768;
    // Flushed batches not yet rasterised when the next is submitted. The 2M-triangle interior's first
    // frame (load 8 to 11, alternating runs): peak 357-358 MB at 2, where the model's load is the peak,
    // against 378-435 MB unbounded (and 359-382 MB when the next pass did not wait).
    static constexpr std::size_t batchesInFlight = 2;

    explicit TriangleBatches(Gl &gl, std::size_t batchTriangles);
    ~TriangleBatches();
    TriangleBatches(const TriangleBatches &) = delete;
    TriangleBatches &operator=(const TriangleBatches &) = delete;

    // Draws count 32-bit indices from the byte offset into the bound element buffer, splitting the
    // draw where a batch fills.
    void draw(GLsizei count, std::uintptr_t offset);

private:
    // Waits for the oldest flushed batches until at most that many are left.
    void waitUntilInFlight(std::size_t batches);

    Gl &gl_;
    std::size_t batchTriangles_;
    std::size_t pending_ = 0;    // triangles drawn since the last flush
    std::deque<GLsync> flushed_; // a fence after each flushed batch that may still be rasterised
};

} // namespace scene::render
