#include "platform/scene/render/TextureStorageAllocator.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QPromise>

namespace scene::render {

std::unique_ptr<TextureStorageAllocator> TextureStorageAllocator::forCurrentContext()
{
    QOpenGLContext *current = QOpenGLContext::currentContext();
    if (!current || (current->format().version() < qMakePair(4, 2)
                     && !current->hasExtension(QByteArrayLiteral("GL_ARB_texture_storage"))))
        return nullptr;
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(current->format());
    surface->create();
    auto worker = std::make_unique<QOpenGLContext>();
    worker->setFormat(current->format());
    worker->setShareContext(current);
    if (!surface->isValid() || !worker->create() || !QOpenGLContext::areSharing(worker.get(), current))
        return nullptr;
    return std::unique_ptr<TextureStorageAllocator>(new TextureStorageAllocator(worker.release(), std::move(surface)));
}

TextureStorageAllocator::TextureStorageAllocator(QOpenGLContext *worker, std::unique_ptr<QOffscreenSurface> surface)
    : surface_(std::move(surface)), worker_(worker)
{
    thread_.setObjectName(QStringLiteral("TextureStorageAllocator"));
    worker_->moveToThread(&thread_);
    thread_.start();
}

TextureStorageAllocator::~TextureStorageAllocator()
{
    thread_.quit();
    thread_.wait();
    delete worker_;
}

QFuture<GLuint> TextureStorageAllocator::allocate(const TextureStorage &storage)
{
    auto promise = std::make_shared<QPromise<GLuint>>();
    QFuture<GLuint> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(worker_, [worker = worker_, surface = surface_.get(), storage, promise] {
        GLuint texture = 0;
        if (worker->makeCurrent(surface)) {
            QOpenGLExtraFunctions *gl = worker->extraFunctions();
            gl->glGenTextures(1, &texture);
            gl->glBindTexture(GL_TEXTURE_2D, texture);
            gl->glTexStorage2D(GL_TEXTURE_2D, storage.levels, storage.internalFormat, storage.size.width(),
                               storage.size.height());
            gl->glBindTexture(GL_TEXTURE_2D, 0);
            if (gl->glGetError() != GL_NO_ERROR) {
                gl->glDeleteTextures(1, &texture);
                texture = 0;
            }
            // Complete before another context uses it.
            gl->glFinish();
            worker->doneCurrent();
        }
        promise->addResult(texture);
        promise->finish();
    }, Qt::QueuedConnection);
    return future;
}

} // namespace scene::render
