/*
 * Opens archives through libzip and turns its error codes into texts and into one of two kinds of
 * error: the file could not be read, or its content is at fault.
 */
#include "platform/archive/ZipHandle.h"

#include <QFile>

namespace archive {

ZipHandle openZip(const QString &path, int flags, int &errorCode)
{
    return ZipHandle(zip_open(QFile::encodeName(path).constData(), flags, &errorCode));
}

QString zipErrorText(int errorCode)
{
    zip_error_t error;
    zip_error_init_with_code(&error, errorCode);
    // The text is copied before zip_error_fini, which frees the string that the error owns.
    QString text = zipErrorText(&error);
    zip_error_fini(&error);
    return text;
}

ArchiveError unreadableArchive(const QString &archivePath, int errorCode)
{
    // These codes concern access to the file or memory; any other code, such as ZIP_ER_INCONS, is
    // put down to the content.
    const bool unreadable = errorCode == ZIP_ER_OPEN || errorCode == ZIP_ER_NOENT || errorCode == ZIP_ER_READ
                            || errorCode == ZIP_ER_SEEK || errorCode == ZIP_ER_MEMORY;
    if (unreadable)
        return {ArchiveError::Kind::readFailed,
                QStringLiteral("%1 cannot be opened: %2").arg(archivePath, zipErrorText(errorCode))};
    // What the file holds is the fault, not where it lies (often a cache path that means nothing to people).
    return {ArchiveError::Kind::notAnArchive,
            errorCode == ZIP_ER_NOZIP ? QStringLiteral("This is not a ZIP archive.")
                                      : QStringLiteral("The ZIP archive is damaged: %1.").arg(zipErrorText(errorCode))};
}

QString zipErrorText(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

} // namespace archive
