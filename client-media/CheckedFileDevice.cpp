#include "client-media/CheckedFileDevice.h"

#include <QFileInfo>

CheckedFileDevice::CheckedFileDevice(const QString &path, qint64 expectedSize)
    : file_(path), expectedSize_(expectedSize)
{
}

bool CheckedFileDevice::open(OpenMode mode)
{
    if ((mode & WriteOnly) || !file_.open(QIODevice::ReadOnly))
        return false;
    if (!stillIntact()) {
        file_.close();
        return false;
    }
    return QIODevice::open(mode);
}

void CheckedFileDevice::close()
{
    file_.close();
    QIODevice::close();
}

bool CheckedFileDevice::seek(qint64 pos)
{
    return QIODevice::seek(pos) && file_.seek(pos);
}

bool CheckedFileDevice::stillIntact()
{
    if (broken_)
        return false;
    const QFileInfo info(file_.fileName());
    if (info.exists() && info.size() == expectedSize_)
        return true;
    broken_ = true;
    setErrorString(QStringLiteral("%1 was removed or changed while it was being sent.").arg(file_.fileName()));
    return false;
}

qint64 CheckedFileDevice::readData(char *data, qint64 maxSize)
{
    if (!stillIntact())
        return -1;
    return file_.read(data, maxSize);
}
