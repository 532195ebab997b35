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
    QString text = zipErrorText(&error);
    zip_error_fini(&error);
    return text;
}

QString zipErrorText(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

} // namespace archive
