#include "platform/scene/render/ProgramBinaryCache.h"

#include "platform/scene/render/DriverCacheFolder.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QSaveFile>

namespace scene::render {

namespace {

constexpr quint32 entryMagic = 0x504c5842; // "PLXB"
constexpr quint32 entryVersion = 1;
// Larger entries are not ours.
constexpr quint32 maxBinarySize = 64u << 20;

DriverCacheFolder binaries{QLatin1StringView(".bin")};

QOpenGLExtraFunctions *functions()
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return nullptr;
    QOpenGLExtraFunctions *extra = context->extraFunctions();
    GLint formats = 0;
    extra->glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0 ? extra : nullptr;
}

} // namespace

void ProgramBinaryCache::setFolder(const QString &folder)
{
    binaries.setPath(folder);
}

QString ProgramBinaryCache::folder()
{
    return binaries.path();
}

QByteArray ProgramBinaryCache::key(const QString &vertex, const QString &fragment)
{
    return DriverCacheFolder::key(vertex.toUtf8(), fragment.toUtf8());
}

bool ProgramBinaryCache::load(QOpenGLShaderProgram &program, const QByteArray &key)
{
    const QString path = binaries.entryPath(key);
    QOpenGLExtraFunctions *extra = functions();
    if (path.isEmpty() || !extra)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    quint32 magic = 0, version = 0, format = 0, size = 0;
    in >> magic >> version >> format >> size;
    if (in.status() != QDataStream::Ok || magic != entryMagic || version != entryVersion || size == 0
        || size > maxBinarySize || file.size() - file.pos() != qint64(size)) {
        file.remove();
        return false;
    }
    const QByteArray binary = file.read(size);
    if (binary.size() != qsizetype(size) || !program.create())
        return false;
    extra->glProgramBinary(program.programId(), GLenum(format), binary.constData(), GLsizei(size));
    // Asked before link(), which would link the empty program again and print the driver's complaint.
    GLint linked = GL_FALSE;
    extra->glGetProgramiv(program.programId(), GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE && program.link())
        return true;
    // The driver refused it: a stale or foreign entry (another driver version's, say).
    file.remove();
    return false;
}

void ProgramBinaryCache::prepareForStore(QOpenGLShaderProgram &program)
{
    if (QOpenGLExtraFunctions *extra = functions(); extra && !folder().isEmpty())
        extra->glProgramParameteri(program.programId(), GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void ProgramBinaryCache::store(QOpenGLShaderProgram &program, const QByteArray &key)
{
    const QString path = binaries.entryPath(key);
    QOpenGLExtraFunctions *extra = functions();
    if (path.isEmpty() || !extra)
        return;
    GLint length = 0;
    extra->glGetProgramiv(program.programId(), GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || quint32(length) > maxBinarySize)
        return;
    QByteArray binary(length, Qt::Uninitialized);
    GLenum format = 0;
    GLsizei written = 0;
    extra->glGetProgramBinary(program.programId(), length, &written, &format, binary.data());
    if (written <= 0)
        return;
    binary.truncate(written);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&file);
    out << entryMagic << entryVersion << quint32(format) << quint32(binary.size());
    out.writeRawData(binary.constData(), int(binary.size()));
    if (!file.commit())
        qWarning("A program binary cannot be stored in %s: %s", qPrintable(path), qPrintable(file.errorString()));
}

} // namespace scene::render
