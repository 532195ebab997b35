#include "platform/runtime/WriteFailure.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// Less room than this left on a disk where a write failed: the disk is taken to be full.
constexpr qint64 fullDiskRoom = 1 << 20;

} // namespace

QString writeFailureReason(const QFileDevice &file)
{
    const QStorageInfo disk(QFileInfo(file.fileName()).absolutePath());
    if (file.error() == QFileDevice::ResourceError || (disk.isValid() && disk.bytesAvailable() < fullDiskRoom))
        return QStringLiteral("the disk is full");
    return file.errorString();
}
