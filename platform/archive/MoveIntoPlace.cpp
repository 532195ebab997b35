/*
 * Renames a finished file or folder to its final path and turns the errno of a failed rename into
 * an error for the caller. Refusing an existing target is left to the kernel where the file system
 * supports it, with a separate check as the fallback.
 */
#include "platform/archive/MoveIntoPlace.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace archive {

namespace {

int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EEXIST ends here too; only the two codes that mean the flag or the call is unsupported go on
    // to the fallback.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // The file system cannot rename without replacing; check first, accepting the small window.
    struct stat existing;
    if (::lstat(to.constData(), &existing) == 0)
        return EEXIST;
    return std::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace

bool pathTaken(const QString &path)
{
    struct stat existing;
    return ::lstat(QFile::encodeName(path).constData(), &existing) == 0;
}

std::optional<ArchiveError> moveIntoPlace(const QString &from, const QString &to, ExistingDestination existing)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const int error = existing == ExistingDestination::refuse
                          ? renameNoReplace(source, target)
                          : (std::rename(source.constData(), target.constData()) == 0 ? 0 : errno);
    if (error == 0)
        return std::nullopt;
    // In replace mode a rename still fails over a folder that is not empty (ENOTEMPTY or EEXIST)
    // or when a file meets a folder (EISDIR).
    if (error == EEXIST || (existing == ExistingDestination::replace && (error == ENOTEMPTY || error == EISDIR)))
        return ArchiveError{ArchiveError::Kind::destinationExists, QStringLiteral("%1 already exists").arg(to)};
    return ArchiveError{
        ArchiveError::Kind::writeFailed,
        QStringLiteral("Could not move the result to %1: %2").arg(to, QString::fromLocal8Bit(std::strerror(error)))};
}

} // namespace archive
