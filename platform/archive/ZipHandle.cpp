#include "platform/archive/ZipHandle.h"

#include <QFile>

namespace archive {

ZipHandle openZip(const QString &path, int flags, QString &error)
{
    int code = 0;
    ZipHandle archive(zip_open(QFile::encodeName(path).constData(), flags, &code));
    if (!archive) {
        zip_error_t details;
        zip_error_init_with_code(&details, code);
        error = zipErrorText(&details);
        zip_error_fini(&details);
    }
    return archive;
}

QString zipErrorText(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

} // namespace archive
