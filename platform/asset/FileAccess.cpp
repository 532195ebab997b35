/*
 * Reads a whole file into memory, or replaces one through QSaveFile, and reports failures as
 * AssetError naming the file.
 */
#include "platform/asset/FileAccess.h"

#include "platform/asset/AssetError.h"
#include "platform/runtime/WriteFailure.h"

#include <QFile>
#include <QSaveFile>

#include <limits>

namespace asset {

QByteArray readFileBytes(const std::filesystem::path &file)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly))
        throw AssetError(file, "cannot open file: " + in.errorString().toStdString());
    // The cap of 2147483647 bytes lets callers hold the size in an int, as decodeStb does for
    // stb_image.
    if (in.size() > std::numeric_limits<int>::max())
        throw AssetError(file, "file too large");
    return in.readAll();
}

void writeFileAtomically(const std::filesystem::path &file, std::string_view bytes)
{
    QSaveFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly))
        throw AssetError(file, "cannot write file: " + writeFailureReason(out).toStdString());
    // A short write ends the test before commit(), so incomplete content is not renamed over the
    // old file.
    if (out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !out.commit())
        throw AssetError(file, "cannot write file: " + writeFailureReason(out).toStdString());
}

} // namespace asset
