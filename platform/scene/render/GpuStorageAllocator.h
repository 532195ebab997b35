#pragma once

#include "platform/scene/render/Gl.h"

#include <QFuture>
#include <QOffscreenSurface>
#include <QSize>
#include <QThread>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>

class QOpenGLContext;
class QOpenGLExtraFunctions;

namespace scene::render {

// The immutable storage of a texture: levels of internalFormat from size down, or with samples above
// 1 a multisampled texture (one level, fixed sample locations; the driver may give more samples).
// With layers above 0, a 2D array texture of that many layers.
struct TextureStorage {
    GLenum internalFormat = GL_RGBA8;
    QSize size;
    int levels = 1;
    int samples = 1;
    int layers = 0;
};

// Allocates texture and buffer storage on threads of its own, in contexts sharing objects with the
// one current when it is made, so that the driver's first touch of a large allocation (a software
// driver zero-fills it) never holds up the thread that draws, or happens beside its own. Allocations
// take turns between two workers, so that two large ones (a mesh's vertex and index buffers) are
// touched side by side. The texture or buffer is complete when its future finishes (0 when the
// allocation failed); the caller owns it from then on, and binds it again before using it (a 2D
// texture's levels are filled with glTexSubImage2D, a buffer with glBufferSubData). The workers'
// contexts are made on their threads too, beside what the GUI thread does meanwhile. Made and
// destroyed on the GUI thread; destruction waits for the allocations under way.
class GpuStorageAllocator {
public:
    // Null when the current context cannot allocate immutable storage (no OpenGL 4.3 nor
    // ARB_texture_storage with ARB_texture_storage_multisample). When no context can be made to share
    // with it, every allocation fails.
    static std::unique_ptr<GpuStorageAllocator> forCurrentContext();
    ~GpuStorageAllocator();
    GpuStorageAllocator(const GpuStorageAllocator &) = delete;
    GpuStorageAllocator &operator=(const GpuStorageAllocator &) = delete;

    QFuture<GLuint> allocate(const TextureStorage &storage);
    // A buffer of that many bytes, contents undefined.
    QFuture<GLuint> allocateBuffer(std::size_t bytes);

private:
    struct Worker {
        QOffscreenSurface surface; // one each: a surface is current in one thread at a time
        QThread thread;
        QOpenGLContext *context = nullptr; // lives in thread
    };
    static constexpr std::size_t workerCount = 2;

    explicit GpuStorageAllocator(QOpenGLContext *shared);
    // Runs make in the next worker's context; what it makes is complete when the future finishes (0
    // when make gives 0, raised an error or the context is missing).
    QFuture<GLuint> run(std::function<GLuint(QOpenGLExtraFunctions &)> make);

    std::array<Worker, workerCount> workers_;
    std::size_t nextWorker_ = 0;
};

} // namespace scene::render
