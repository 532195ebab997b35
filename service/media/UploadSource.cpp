/*
 * Gives an upload one way to measure and open its data, whether it is a file or bytes in memory.
 * The caller takes currentSize() first and passes that size to open(), which refuses data of
 * another length.
 */
#include "service/media/UploadSource.h"

#include "service/media/CheckedFileDevice.h"

#include <QBuffer>
#include <QFileInfo>

UploadSource UploadSource::file(QString path)
{
    return UploadSource(std::move(path));
}

UploadSource UploadSource::bytes(QByteArray data)
{
    return UploadSource(std::move(data));
}

QString UploadSource::path() const
{
    const QString *path = std::get_if<QString>(&source_);
    return path ? *path : QString();
}

std::optional<qint64> UploadSource::currentSize() const
{
    if (const QByteArray *data = std::get_if<QByteArray>(&source_))
        return data->size();
    const QFileInfo info(std::get<QString>(source_));
    // A directory is refused as well as a missing or unreadable file.
    if (!info.isFile() || !info.isReadable())
        return std::nullopt;
    return info.size();
}

std::unique_ptr<QIODevice> UploadSource::open(qint64 size) const
{
    if (const QByteArray *data = std::get_if<QByteArray>(&source_)) {
        if (data->size() != size)
            return nullptr;
        auto buffer = std::make_unique<QBuffer>();
        // The buffer holds its own QByteArray, so the device stays valid after this source is
        // destroyed.
        buffer->setData(*data);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    auto file = std::make_unique<CheckedFileDevice>(std::get<QString>(source_), size);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}
