#pragma once

#include "platform/archive/DeflatePipeline.h"
#include "platform/archive/ProgressReporter.h"

#include <QString>

#include <ctime>
#include <zip.h>

namespace archive {

// What the sources of one archive being written share: the compressor, progress, and the first failure.
struct WriteSession {
    DeflatePipeline &pipeline;
    ProgressReporter &progress;
    QString failure;
    bool cancelled = false;
};

// A libzip source that hands libzip one file's data already deflated by the session's pipeline, so that libzip
// stores it as it comes. It reports its CRC once all of it has been read.
class ZipFileSource {
public:
    // A new source for the file at `index` of the pipeline; the archive takes ownership when the source is added.
    static zip_source_t *create(zip_t *archive, WriteSession &session, size_t index, qint64 size, time_t modified);

private:
    ZipFileSource(WriteSession &session, size_t index, qint64 size, time_t modified);

    static zip_int64_t callback(void *self, void *data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t read(char *data, zip_uint64_t length);
    zip_int64_t stat(zip_stat_t *stat) const;
    zip_int64_t fail(int code, const QString &failure);

    WriteSession &session_;
    const size_t index_;
    const qint64 size_;
    const time_t modified_;
    DeflatePipeline::Block block_;
    qsizetype offset_ = 0;
    bool started_ = false;
    bool done_ = false;
    quint32 crc_ = 0;
    zip_error_t error_;
};

} // namespace archive
