#pragma once

#include "platform/scene/render/Gl.h"

#include <QImage>
#include <QSize>

#include <deque>
#include <functional>

namespace scene::render {

// Reads frames back from the GL without stalling: each read copies the colour of the bound read
// framebuffer into a pixel-pack buffer behind a fence, and the buffer is mapped once the fence has
// passed, usually a frame or two later. At most ringSize reads are in flight; one more waits for the
// oldest. Lives in one context, which must be current in every call.
class FrameReadback {
public:
    static constexpr std::size_t ringSize = 3;
    using Done = std::function<void(QImage)>;
    // The order of the image's rows: as shown, or as the GL stores them (bottom row first), for a
    // consumer that turns them on a thread of its own.
    enum class RowOrder { topFirst, bottomFirst };

    explicit FrameReadback(Gl &gl) : gl_(gl) {}
    ~FrameReadback();
    FrameReadback(const FrameReadback &) = delete;
    FrameReadback &operator=(const FrameReadback &) = delete;

    // Starts reading size pixels from the bound read framebuffer; done gets the image (RGB32, rows in
    // the order asked) from a later collect().
    void read(QSize size, RowOrder order, Done done);
    // Hands over the images whose reads have finished, in order; with wait, all of them.
    void collect(bool wait);
    bool hasPending() const { return !pending_.empty(); }

private:
    // A pixel-pack buffer and the bytes of its storage.
    struct Buffer {
        GLuint name = 0;
        GLsizeiptr bytes = 0;
    };
    struct Read {
        Buffer buffer;
        GLsync fence = nullptr;
        QSize size;
        RowOrder order = RowOrder::topFirst;
        Done done;
    };
    void finish(Read &read);

    Gl &gl_;
    std::deque<Read> pending_;
    // Kept with their storage: a read of the same size fills one as it is (storage made anew is cleared).
    std::vector<Buffer> freeBuffers_;
};

} // namespace scene::render
