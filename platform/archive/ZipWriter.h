#pragma once

#include "platform/archive/ArchiveError.h"
#include "platform/archive/MoveIntoPlace.h"
#include "platform/archive/TaskControl.h"

#include <QString>

#include <optional>
#include <vector>

namespace archive {

// Writes ZIP archives, every file deflated. The archive is written to a temporary file next to the destination and
// renamed into place only when complete, so a failure or a cancel leaves the destination as it was. Links and
// special files are never archived. Runs on the calling thread (meant for a worker) and compresses on several.
class ZipWriter {
public:
    struct Entry {
        QString sourcePath; // a regular file, or a folder that becomes an entry of its own (not its contents)
        QString name;       // the entry's relative path inside the archive, "/"-separated
    };

    explicit ZipWriter(QString destination, ExistingDestination existing = ExistingDestination::refuse);

    // Archives the contents of `folder` (not the folder itself): every file and subfolder, empty ones included,
    // with paths relative to `folder`.
    std::optional<ArchiveError> writeFolder(const QString &folder, const TaskControl &control = {}) const;
    // Archives the given items under the given names, in this order.
    std::optional<ArchiveError> writeEntries(const std::vector<Entry> &entries,
                                             const TaskControl &control = {}) const;

private:
    QString m_destination;
    ExistingDestination m_existing;
};

} // namespace archive
