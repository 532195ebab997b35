#pragma once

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

} // namespace archive
