/*
 * Hands GL allocations to worker threads, each with its own context and offscreen surface. The
 * constructor queues the creation of each context on its thread; allocate() and allocateBuffer()
 * wrap their GL calls in a function that run() queues behind it. A promise carries the new
 * object's name back to the caller. run() advances nextWorker_ without a lock, so requests must
 * not come from two threads at once.
 */
#include "platform/scene/render/GpuStorageAllocator.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QPromise>

namespace scene::render {

std::unique_ptr<GpuStorageAllocator> GpuStorageAllocator::forCurrentContext()
{
    QOpenGLContext *current = QOpenGLContext::currentContext();
    // 4.3 has both storage calls in core; an older context must list both extensions, since either
    // kind of texture may be asked for later.
    if (!current
        || (current->format().version() < qMakePair(4, 3)
            && !(current->hasExtension(QByteArrayLiteral("GL_ARB_texture_storage"))
                 && current->hasExtension(QByteArrayLiteral("GL_ARB_texture_storage_multisample")))))
        return nullptr;
    return std::unique_ptr<GpuStorageAllocator>(new GpuStorageAllocator(current));
}

GpuStorageAllocator::GpuStorageAllocator(QOpenGLContext *shared)
{
    for (Worker &worker : workers_) {
        worker.surface.setFormat(shared->format());
        // Created here and not on the worker, because Qt may back an offscreen surface with a
        // window, which belongs to the GUI thread.
        worker.surface.create();
        worker.context = new QOpenGLContext;
        worker.context->setFormat(shared->format());
        worker.context->setShareContext(shared);
        worker.thread.setObjectName(QStringLiteral("GpuStorageAllocator"));
        // A context can be made current only in the thread it lives in, and the move also makes
        // calls queued on it run there.
        worker.context->moveToThread(&worker.thread);
        worker.thread.start();
        // Made before any allocation: events run in the order posted.
        QMetaObject::invokeMethod(
            worker.context,
            [context = worker.context, shared] {
                if (!context->create() || !QOpenGLContext::areSharing(context, shared))
                    qWarning("Textures are allocated on the drawing thread: no context shares with it.");
            },
            Qt::QueuedConnection);
    }
}

GpuStorageAllocator::~GpuStorageAllocator()
{
    for (Worker &worker : workers_) {
        worker.thread.quit();
        // A call already running finishes first; once the thread has ended, its context can be
        // deleted from this one.
        worker.thread.wait();
        delete worker.context;
    }
}

QFuture<GLuint> GpuStorageAllocator::allocate(const TextureStorage &storage)
{
    return run([storage](QOpenGLExtraFunctions &gl) {
        GLuint texture = 0;
        gl.glGenTextures(1, &texture);
        // Layers win over samples: 4 layers with 8 samples give a plain array of 4 layers, and the
        // sample count goes unused.
        const GLenum target = storage.layers > 0    ? GL_TEXTURE_2D_ARRAY
                              : storage.samples > 1 ? GL_TEXTURE_2D_MULTISAMPLE
                                                    : GL_TEXTURE_2D;
        gl.glBindTexture(target, texture);
        if (storage.layers > 0)
            gl.glTexStorage3D(target, storage.levels, storage.internalFormat, storage.size.width(),
                              storage.size.height(), storage.layers);
        else if (storage.samples > 1)
            gl.glTexStorage2DMultisample(target, storage.samples, storage.internalFormat, storage.size.width(),
                                         storage.size.height(), GL_TRUE);
        else
            gl.glTexStorage2D(target, storage.levels, storage.internalFormat, storage.size.width(),
                              storage.size.height());
        gl.glBindTexture(target, 0);
        if (gl.glGetError() != GL_NO_ERROR) {
            gl.glDeleteTextures(1, &texture);
            return GLuint(0);
        }
        return texture;
    });
}

QFuture<GLuint> GpuStorageAllocator::allocateBuffer(std::size_t bytes)
{
    return run([bytes](QOpenGLExtraFunctions &gl) {
        GLuint buffer = 0;
        gl.glGenBuffers(1, &buffer);
        // No vertex array records this binding point, and the buffer can still be bound to another
        // target later.
        gl.glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
        gl.glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(bytes), nullptr, GL_STATIC_DRAW);
        gl.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        if (gl.glGetError() != GL_NO_ERROR) {
            gl.glDeleteBuffers(1, &buffer);
            return GLuint(0);
        }
        return buffer;
    });
}

QFuture<GLuint> GpuStorageAllocator::run(std::function<GLuint(QOpenGLExtraFunctions &)> make)
{
    // QPromise cannot be copied, so the queued call shares ownership and keeps it alive after
    // run() returns.
    auto promise = std::make_shared<QPromise<GLuint>>();
    QFuture<GLuint> future = promise->future();
    promise->start();
    Worker &worker = workers_[nextWorker_];
    nextWorker_ = (nextWorker_ + 1) % workerCount;
    QMetaObject::invokeMethod(
        worker.context,
        [context = worker.context, surface = &worker.surface, make = std::move(make), promise] {
            GLuint made = 0;
            // A failed create() leaves the context invalid, and Qt clears shareContext() when
            // sharing failed. Either way the result stays 0, not a name the caller's context could
            // not use.
            if (context->isValid() && context->shareContext() && context->makeCurrent(surface)) {
                QOpenGLExtraFunctions *gl = context->extraFunctions();
                made = make(*gl);
                // Complete before another context uses it.
                gl->glFinish();
                context->doneCurrent();
            }
            // Reached on failure too, so a caller waiting on the future wakes.
            promise->addResult(made);
            promise->finish();
        },
        Qt::QueuedConnection);
    return future;
}

} // namespace scene::render
