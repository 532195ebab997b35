/*
 * Replaces a file's content through QSaveFile and turns failures into AssetError.
 */
#include "platform/asset/AtomicFile.h"

#include "platform/asset/AssetError.h"

#include <QSaveFile>

namespace asset {

void writeFileAtomically(const std::filesystem::path &file, std::string_view bytes)
{
    QSaveFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly))
        throw AssetError(file, "cannot write file: " + out.errorString().toStdString());
    // A short write skips commit(), and without a commit QSaveFile drops its temporary file and
    // leaves the target alone.
    if (out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !out.commit())
        throw AssetError(file, "cannot write file: " + out.errorString().toStdString());
}

} // namespace asset
