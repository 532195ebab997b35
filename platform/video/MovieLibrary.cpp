#include "platform/video/MovieLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace video {

MovieLibrary::MovieLibrary(QString folder) : folder_(std::move(folder)) {}

QString MovieLibrary::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
}

MovieLibrary::Added MovieLibrary::add(const QString &file, const QString &name) const
{
    const QFileInfo source(file);
    const QFileInfo named(name.isEmpty() ? source.fileName() : name);
    if (!source.isFile())
        return {{}, QStringLiteral("There is no video at %1").arg(file)};
    if (!QDir().mkpath(folder_))
        return {{}, QStringLiteral("Cannot create the folder %1").arg(folder_)};

    const QDir folder(folder_);
    const QString base = named.completeBaseName();
    const QString suffix = named.suffix().isEmpty() ? QString() : QLatin1Char('.') + named.suffix();
    // QFile::copy writes a temporary file and renames it into place only when complete, and it never
    // replaces an existing file; a name taken meanwhile just moves on to the next one.
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const QString target = folder.filePath(
            attempt == 1 ? base + suffix : QStringLiteral("%1-%2%3").arg(base).arg(attempt).arg(suffix));
        if (QFileInfo::exists(target))
            continue;
        QFile copy(file);
        if (copy.copy(target))
            return {target, {}};
        if (!QFileInfo::exists(target))
            return {{}, QStringLiteral("Cannot copy the video into %1: %2").arg(folder_, copy.errorString())};
    }
    return {{}, QStringLiteral("No free file name for %1 in %2").arg(source.fileName(), folder_)};
}

} // namespace video
