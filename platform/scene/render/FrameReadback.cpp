/*
 * Copies frames into pixel-pack buffers and hands them over later as images. read() queues a copy
 * with a fence and collect() takes finished reads from the front of the queue. Both use finish(),
 * which maps the buffer, builds the image, puts the buffer on the free list and calls done.
 */
#include "platform/scene/render/FrameReadback.h"

#include <algorithm>
#include <cstring>

namespace scene::render {

// Reads still pending are dropped without calling their done.
FrameReadback::~FrameReadback()
{
    for (auto &read : pending_) {
        gl_.glDeleteSync(read.fence);
        gl_.glDeleteBuffers(1, &read.buffer.name);
    }
    for (const Buffer &buffer : freeBuffers_)
        gl_.glDeleteBuffers(1, &buffer.name);
}

void FrameReadback::read(QSize size, RowOrder order, Done done)
{
    // With ringSize reads in flight the oldest is finished first, so its done runs inside this
    // call.
    if (pending_.size() >= ringSize) {
        Read oldest = std::move(pending_.front());
        pending_.pop_front();
        finish(oldest);
    }
    Read read;
    read.size = size;
    read.order = order;
    read.done = std::move(done);
    // Four bytes a pixel: 1920 × 1080 takes 8,294,400. Widening before multiplying avoids int
    // overflow.
    const auto bytes = GLsizeiptr(size.width()) * size.height() * 4;
    const auto fits = std::find_if(freeBuffers_.begin(), freeBuffers_.end(),
                                   [bytes](const Buffer &buffer) { return buffer.bytes == bytes; });
    if (fits != freeBuffers_.end()) {
        read.buffer = *fits;
        freeBuffers_.erase(fits);
    } else if (!freeBuffers_.empty()) {
        read.buffer = freeBuffers_.back();
        freeBuffers_.pop_back();
    } else {
        gl_.glGenBuffers(1, &read.buffer.name);
    }
    gl_.glBindBuffer(GL_PIXEL_PACK_BUFFER, read.buffer.name);
    if (read.buffer.bytes != bytes) {
        gl_.glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
        read.buffer.bytes = bytes;
    }
    gl_.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // With a pack buffer bound, the null pointer means offset 0 in it, so the call need not wait
    // for the pixels.
    gl_.glReadPixels(0, 0, size.width(), size.height(), GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    gl_.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    read.fence = gl_.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Sends the fence on its way, since collect() polls it without asking for a flush.
    gl_.glFlush();
    pending_.push_back(std::move(read));
}

void FrameReadback::collect(bool wait)
{
    while (!pending_.empty()) {
        // Stopping at the first unfinished read keeps the images in order.
        if (!wait && gl_.glClientWaitSync(pending_.front().fence, 0, 0) == GL_TIMEOUT_EXPIRED)
            return;
        Read done = std::move(pending_.front());
        pending_.pop_front();
        finish(done);
    }
}

void FrameReadback::finish(Read &read)
{
    // Waits up to ten seconds, given in nanoseconds.
    gl_.glClientWaitSync(read.fence, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(10'000'000'000));
    gl_.glDeleteSync(read.fence);
    read.fence = nullptr;
    QImage image(read.size, QImage::Format_RGB32);
    gl_.glBindBuffer(GL_PIXEL_PACK_BUFFER, read.buffer.name);
    const auto bytes = GLsizeiptr(read.size.width()) * read.size.height() * 4;
    if (const void *mapped = gl_.glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, bytes, GL_MAP_READ_BIT)) {
        // GL's first row is the bottom one. RGB32 rows are packed (width × 4 bytes, 4-aligned).
        const auto rowBytes = std::size_t(read.size.width()) * 4;
        if (read.order == RowOrder::bottomFirst) {
            std::memcpy(image.bits(), mapped, rowBytes * std::size_t(read.size.height()));
        } else {
            // In an image of 3 rows, GL row 0 goes to image row 2.
            for (int y = 0; y < read.size.height(); ++y)
                std::memcpy(image.scanLine(read.size.height() - 1 - y),
                            static_cast<const unsigned char *>(mapped) + rowBytes * std::size_t(y), rowBytes);
        }
        gl_.glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    } else {
        // When mapping fails, done is still called, with a null image.
        image = QImage();
    }
    gl_.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    freeBuffers_.push_back(read.buffer);
    if (read.done)
        read.done(std::move(image));
}

} // namespace scene::render
