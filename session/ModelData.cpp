#include "session/ModelData.h"

#include "session/Compressor.h"

#include "foundation/coding/JsonCoding.h"
#include "platform/runtime/WriteFailure.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace {

// Replaces the file at path in one step. Not flushed to disk: the compressor reads it back at once, and a flush
// would hold the calling (main) thread for as long as the disk takes.
void writeFile(const QString &path, const std::string &text)
{
    const QString partial = path + QStringLiteral(".part");
    QFile file(partial);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                         && file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.flush();
    const QString writeError = written ? QString() : writeFailureReason(file);
    file.close();
    if (written && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) == 0)
        return;
    const QString error = written ? QString::fromLocal8Bit(std::strerror(errno)) : writeError;
    QFile::remove(partial);
    throw std::system_error(std::make_error_code(std::errc::io_error),
                            QStringLiteral("Could not write %1: %2").arg(path, error).toStdString());
}

void writeReferenceDate(Json &object, const char *key, const std::optional<Timestamp> &date)
{
    if (date)
        object[key] = date->referenceSeconds();
}

} // namespace

Json ModelData::tourFileJson(const std::vector<TourItem> &tour)
{
    Json items = json_coding::encode(tour);
    for (std::size_t i = 0; i < tour.size(); ++i) {
        if (const auto &showcase = tour[i].showcase) {
            Json &object = items[i]["showcase"];
            writeReferenceDate(object, "createdDate", showcase->createdDate);
            writeReferenceDate(object, "editedDate", showcase->editedDate);
        }
    }
    return items;
}

std::unique_ptr<Compressor> ModelData::packageModel(const QString &destinationFolder, const QString &packageName,
                                                    const std::vector<TourItem> &tour,
                                                    std::function<void(const QString &packageURL)> completion) const
{
    if (!modelFolder)
        throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory),
                                "The model folder is not set");
    if (packageName.isEmpty() || packageName.contains(u'/') || packageName.contains(u'\\')
        || packageName == QStringLiteral(".") || packageName == QStringLiteral(".."))
        throw std::invalid_argument("The package name must be a plain file name");

    const std::string tourText = tourFileJson(tour).dump();
    const QDir folder(*modelFolder);
    writeFile(folder.filePath(QString::fromLatin1(tourFileName)), tourText);
    writeFile(folder.filePath(QString::fromLatin1(metaFileName)), json_coding::encodeString(meta));

    const QString packageURL =
        QDir(destinationFolder).filePath(packageName + u'.' + QString::fromLatin1(packageExtension));
    return std::make_unique<Compressor>(
        *modelFolder, packageURL, QStringLiteral("compressing model"),
        [packageURL, completion = std::move(completion)] {
            if (completion)
                completion(packageURL);
        },
        archive::ExistingDestination::replace);
}
