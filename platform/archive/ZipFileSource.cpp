/*
 * Answers libzip's requests for one file's data from blocks that the pipeline has compressed.
 * libzip drives it through a single callback, which passes each command on to the object. Reads
 * copy out of the current block and fetch the next when it is used up, merging CRCs and reporting
 * progress on the way. Errors are kept twice, as a code for libzip and as text in the shared
 * session.
 */
#include "platform/archive/ZipFileSource.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace archive {

zip_source_t *ZipFileSource::create(zip_t *archive, WriteSession &session, size_t index, qint64 size, time_t modified)
{
    auto *source = new ZipFileSource(session, index, size, modified);
    zip_source_t *result = zip_source_function(archive, &ZipFileSource::callback, source);
    // Without a source libzip will never send ZIP_SOURCE_FREE, so the object has to be deleted
    // here.
    if (!result)
        delete source;
    return result;
}

ZipFileSource::ZipFileSource(WriteSession &session, size_t index, qint64 size, time_t modified)
    : session_(session), index_(index), size_(size), modified_(modified)
{
    zip_error_init(&error_);
}

zip_int64_t ZipFileSource::callback(void *self, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<ZipFileSource *>(self);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    case ZIP_SOURCE_OPEN:
        // The pipeline delivers each file once; reading it a second time is not possible.
        if (source->started_)
            return source->fail(ZIP_ER_OPNOTSUPP, QStringLiteral("A file was requested twice"));
        source->started_ = true;
        return 0;
    case ZIP_SOURCE_READ:
        return source->read(static_cast<char *>(data), length);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT:
        return source->stat(ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->error_));
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error_, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source->error_);
        delete source;
        return 0;
    default:
        zip_error_set(&source->error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

zip_int64_t ZipFileSource::read(char *data, zip_uint64_t length)
{
    if (session_.progress.stopRequested()) {
        session_.cancelled = true;
        return fail(ZIP_ER_CANCELLED, QString());
    }
    // Loops so that a block without bytes is passed over instead of being returned as 0, which
    // means the end of the data. The first call enters too, because the initial block is empty and
    // the offset is 0.
    while (offset_ == block_.deflated.size()) {
        if (done_)
            return 0;
        block_ = session_.pipeline.next(index_);
        offset_ = 0;
        if (!block_.error.isEmpty())
            return fail(ZIP_ER_READ, block_.error);
        // Gives the CRC of all input so far from the two partial ones; it needs the length of the
        // second part, counted in uncompressed bytes.
        crc_ = quint32(crc32_combine(crc_, block_.crc, block_.inputBytes));
        done_ = block_.last;
        session_.progress.advance(quint64(block_.inputBytes));
    }
    const auto count = std::min<qsizetype>(qsizetype(length), block_.deflated.size() - offset_);
    std::memcpy(data, block_.deflated.constData() + offset_, size_t(count));
    offset_ += count;
    return count;
}

zip_int64_t ZipFileSource::stat(zip_stat_t *stat) const
{
    if (!stat)
        return -1;
    zip_stat_init(stat);
    stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD;
    stat->size = zip_uint64_t(size_);
    stat->mtime = modified_;
    stat->comp_method = ZIP_CM_DEFLATE;
    // Until the last block is in, crc_ covers only part of the file.
    if (done_) {
        stat->valid |= ZIP_STAT_CRC;
        stat->crc = crc_;
    }
    return sizeof(zip_stat_t);
}

zip_int64_t ZipFileSource::fail(int code, const QString &failure)
{
    if (session_.failure.isEmpty())
        session_.failure = failure;
    zip_error_set(&error_, code, 0);
    return -1;
}

} // namespace archive
