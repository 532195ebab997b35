#pragma once

#include "platform/archive/ArchiveError.h"

#include <QString>

#include <memory>
#include <zip.h>

namespace archive {

struct ZipDiscard {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

// An open libzip archive; discarded (nothing written) unless closed with zip_close and released first.
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

// Opens `path` with libzip's open `flags`; on failure returns null and sets `errorCode` to libzip's ZIP_ER_ code.
ZipHandle openZip(const QString &path, int flags, int &errorCode);

// libzip's explanation of an error code, or of the error an archive, file or source holds.
QString zipErrorText(int errorCode);
QString zipErrorText(zip_error_t *error);

// The refusal of an archive that openZip could not open: missing or unreadable (naming the file), or no (intact) ZIP
// archive (saying only that).
ArchiveError unreadableArchive(const QString &archivePath, int errorCode);

} // namespace archive
