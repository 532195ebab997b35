#include "platform/scene/render/GpuStorageAllocator.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QPromise>

namespace scene::render {

std::unique_ptr<GpuStorageAllocator> GpuStorageAllocator::forCurrentContext()
{
    QOpenGLContext *current = QOpenGLContext::currentContext();
    if (!current
        || (current->format().version() < qMakePair(4, 3)
            && !(current->hasExtension(QByteArrayLiteral("GL_ARB_texture_storage"))
                 && current->hasExtension(QByteArrayLiteral("GL_ARB_texture_storage_multisample")))))
        return nullptr;
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(current->format());
    surface->create();
    return std::unique_ptr<GpuStorageAllocator>(new GpuStorageAllocator(current, std::move(surface)));
}

GpuStorageAllocator::GpuStorageAllocator(QOpenGLContext *shared, std::unique_ptr<QOffscreenSurface> surface)
    : surface_(std::move(surface)), worker_(new QOpenGLContext)
{
    worker_->setFormat(shared->format());
    worker_->setShareContext(shared);
    thread_.setObjectName(QStringLiteral("GpuStorageAllocator"));
    worker_->moveToThread(&thread_);
    thread_.start();
    // Made before any allocation: events run in the order posted.
    QMetaObject::invokeMethod(worker_, [worker = worker_, shared] {
        if (!worker->create() || !QOpenGLContext::areSharing(worker, shared))
            qWarning("Textures are allocated on the drawing thread: no context shares with it.");
    }, Qt::QueuedConnection);
}

GpuStorageAllocator::~GpuStorageAllocator()
{
    thread_.quit();
    thread_.wait();
    delete worker_;
}

QFuture<GLuint> GpuStorageAllocator::allocate(const TextureStorage &storage)
{
    return run([storage](QOpenGLExtraFunctions &gl) {
        GLuint texture = 0;
        gl.glGenTextures(1, &texture);
        const GLenum target = storage.samples > 1 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
        gl.glBindTexture(target, texture);
        if (storage.samples > 1)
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
    auto promise = std::make_shared<QPromise<GLuint>>();
    QFuture<GLuint> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(worker_, [worker = worker_, surface = surface_.get(), make = std::move(make), promise] {
        GLuint made = 0;
        if (worker->isValid() && worker->shareContext() && worker->makeCurrent(surface)) {
            QOpenGLExtraFunctions *gl = worker->extraFunctions();
            made = make(*gl);
            // Complete before another context uses it.
            gl->glFinish();
            worker->doneCurrent();
        }
        promise->addResult(made);
        promise->finish();
    }, Qt::QueuedConnection);
    return future;
}

} // namespace scene::render
