#pragma once

#include "platform/archive/ArchiveError.h"
#include "platform/archive/ExtractionLimits.h"
#include "platform/archive/TaskControl.h"

#include <QString>

#include <optional>

namespace archive {

// The one way the program opens a ZIP archive. Entries whose names are absolute or hold a ".." step, links and
// special files are refused, CRCs are checked, and the entry count and the uncompressed bytes are capped (the bytes
// actually written are counted, not only the declared sizes): by a fixed limit, by a ratio to the archive's size and
// by the free space of the destination's disk. Extraction goes into a temporary folder next to the
// destination that is renamed into place only when every entry is out; any failure or a cancel leaves nothing
// behind. Runs on the calling thread (meant for a worker).
class ZipExtractor {
public:
    ZipExtractor();
    explicit ZipExtractor(ExtractionLimits limits);

    // Extracts `archivePath` into the new folder `destination`, which must not exist yet (its parent is made).
    std::optional<ArchiveError> extract(const QString &archivePath, const QString &destination,
                                        const TaskControl &control = {}) const;

private:
    ExtractionLimits limits_;
};

} // namespace archive
