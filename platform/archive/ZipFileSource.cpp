#include "platform/archive/ZipFileSource.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace archive {

zip_source_t *ZipFileSource::create(zip_t *archive, WriteSession &session, size_t index, qint64 size,
                                    time_t modified)
{
    auto *source = new ZipFileSource(session, index, size, modified);
    zip_source_t *result = zip_source_function(archive, &ZipFileSource::callback, source);
    if (!result)
        delete source;
    return result;
}

ZipFileSource::ZipFileSource(WriteSession &session, size_t index, qint64 size, time_t modified)
    : m_session(session), m_index(index), m_size(size), m_modified(modified)
{
    zip_error_init(&m_error);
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
        if (source->m_started)
            return source->fail(ZIP_ER_OPNOTSUPP, QStringLiteral("A file was requested twice"));
        source->m_started = true;
        return 0;
    case ZIP_SOURCE_READ:
        return source->read(static_cast<char *>(data), length);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT:
        return source->stat(ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->m_error));
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->m_error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source->m_error);
        delete source;
        return 0;
    default:
        zip_error_set(&source->m_error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

zip_int64_t ZipFileSource::read(char *data, zip_uint64_t length)
{
    if (m_session.progress.stopRequested()) {
        m_session.cancelled = true;
        return fail(ZIP_ER_CANCELLED, QString());
    }
    while (m_offset == m_block.deflated.size()) {
        if (m_done)
            return 0;
        m_block = m_session.pipeline.next(m_index);
        m_offset = 0;
        if (!m_block.error.isEmpty())
            return fail(ZIP_ER_READ, m_block.error);
        m_crc = quint32(crc32_combine(m_crc, m_block.crc, m_block.inputBytes));
        m_done = m_block.last;
        m_session.progress.advance(quint64(m_block.inputBytes));
    }
    const auto count = std::min<qsizetype>(qsizetype(length), m_block.deflated.size() - m_offset);
    std::memcpy(data, m_block.deflated.constData() + m_offset, size_t(count));
    m_offset += count;
    return count;
}

zip_int64_t ZipFileSource::stat(zip_stat_t *stat) const
{
    if (!stat)
        return -1;
    zip_stat_init(stat);
    stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD;
    stat->size = zip_uint64_t(m_size);
    stat->mtime = m_modified;
    stat->comp_method = ZIP_CM_DEFLATE;
    if (m_done) {
        stat->valid |= ZIP_STAT_CRC;
        stat->crc = m_crc;
    }
    return sizeof(zip_stat_t);
}

zip_int64_t ZipFileSource::fail(int code, const QString &failure)
{
    if (m_session.failure.isEmpty())
        m_session.failure = failure;
    zip_error_set(&m_error, code, 0);
    return -1;
}

} // namespace archive
