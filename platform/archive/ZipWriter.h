#pragma once

#include "platform/archive/ArchiveError.h"
#include "platform/archive/MoveIntoPlace.h"
#include "platform/archive/TaskControl.h"

#include <QByteArray>
#include <QString>

#include <functional>

#include <optional>
#include <vector>

class QTemporaryFile;

namespace archive {

// Writes ZIP archives: files from disk deflated, or data from memory stored uncompressed at aligned offsets. The
// archive is written to a temporary file next to the destination and renamed into place only when complete, with the
// mode the umask gives new files, so a failure or a cancel leaves the destination as it was. Links and special files are never archived. Runs on the
// calling thread (meant for a worker) and compresses on several.
class ZipWriter {
public:
    struct Entry {
        QString sourcePath; // a regular file, or a folder that becomes an entry of its own (not its contents)
        QString name;       // the entry's relative path inside the archive, "/"-separated
    };
    struct StoredEntry {
        QString name; // the entry's relative path inside the archive, "/"-separated
        QByteArray data;
    };

    explicit ZipWriter(QString destination, ExistingDestination existing = ExistingDestination::refuse);

    // Archives the contents of `folder` (not the folder itself): every file and subfolder, empty ones included,
    // with paths relative to `folder`.
    std::optional<ArchiveError> writeFolder(const QString &folder, const TaskControl &control = {}) const;
    // Archives the given items under the given names, in this order.
    std::optional<ArchiveError> writeEntries(const std::vector<Entry> &entries, const TaskControl &control = {}) const;
    // Stores the given data uncompressed under the given names, in this order, each entry's data starting at a
    // multiple of `alignment` bytes from the start of the archive (for packages read in place by memory mapping).
    std::optional<ArchiveError> writeStored(const std::vector<StoredEntry> &entries, quint32 alignment) const;

private:
    // Refuses a taken destination unless replacing, lets `write` fill a temporary file next to the destination,
    // then renames it into place.
    std::optional<ArchiveError> writeInPlace(
        const std::function<std::optional<ArchiveError>(QTemporaryFile &temporary)> &write) const;

    QString destination_;
    ExistingDestination existing_;
};

} // namespace archive
