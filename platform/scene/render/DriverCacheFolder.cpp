/*
 * Turns two byte strings and the current GL driver's identity into a hex SHA-256 name, and that
 * name into a path in a folder guarded by a mutex, since threads may set and read it at once.
 */
#include "platform/scene/render/DriverCacheFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace scene::render {

namespace {

// The current context's driver as named by its vendor, renderer and version strings.
QByteArray driverIdentity(QOpenGLContext &context)
{
    QByteArray identity;
    QOpenGLFunctions *gl = context.functions();
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        if (const auto *text = reinterpret_cast<const char *>(gl->glGetString(name)))
            identity += text;
        // Added even when glGetString gives null, so a missing string still keeps its place.
        identity += '\n';
    }
    return identity;
}

} // namespace

void DriverCacheFolder::setPath(const QString &path)
{
    QMutexLocker lock(&mutex_);
    path_ = path;
}

QString DriverCacheFolder::path() const
{
    QMutexLocker lock(&mutex_);
    return path_;
}

QByteArray DriverCacheFolder::key(QByteArrayView first, QByteArrayView second)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(driverIdentity(*context));
    hash.addData(first);
    // Keeps "ab" with "c" from hashing like "a" with "bc".
    hash.addData(QByteArrayView("\n--\n"));
    hash.addData(second);
    return hash.result().toHex();
}

QString DriverCacheFolder::entryPath(const QByteArray &key) const
{
    // One copy serves both the test and the path, and the lock is already released.
    const QString folder = path();
    return folder.isEmpty() || key.isEmpty() ? QString() : QDir(folder).filePath(QString::fromLatin1(key) + suffix_);
}

} // namespace scene::render
