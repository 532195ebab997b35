#pragma once

#include "platform/archive/ArchiveError.h"
#include "platform/archive/ExtractionLimits.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>
#include <zip.h>

namespace archive {

// The checked contents of an archive: the folders and files to create, relative to the extraction folder.
struct ExtractionPlan {
    struct File {
        zip_uint64_t index;
        QString path;
        quint64 size;
    };

    QSet<QString> folders;
    std::vector<File> files; // largest first
    quint64 totalBytes = 0;

    // Checks every entry of `zip`: a safe name, no link or special file, no encryption, a known compression method,
    // no path used twice, and the entry and size limits. The first entry that fails refuses the whole archive.
    static std::optional<ArchiveError> make(zip_t *zip, const ExtractionLimits &limits, ExtractionPlan &plan);
};

// The refusal of one entry, naming it.
ArchiveError entryError(ArchiveError::Kind kind, const QString &name, const QString &why);
// The refusal of an archive that unpacks to more than `limit` bytes.
ArchiveError tooLargeError(quint64 limit);

} // namespace archive
