/*
 * Compresses a list of files as raw deflate blocks on several threads and hands the blocks out in
 * file order. The calling thread does the reading: it keeps a window of blocks ahead, starts an
 * asynchronous task for each and queues the futures. Taking a block waits for the front future and
 * then refills the window. The blocks of one input join into a single deflate stream. Read
 * failures pass through the same queue as finished blocks, so they surface in order, after the
 * good blocks before them.
 */
#include "platform/archive/DeflatePipeline.h"

#include "platform/runtime/BulkWork.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>

namespace archive {

namespace {

constexpr qint64 blockSize = 1 << 20;
// The farthest back a deflate match can reach, so a longer dictionary would gain nothing.
constexpr int dictionarySize = 32 * 1024;

DeflatePipeline::Block deflateBlock(const QByteArray &input, const QByteArray &dictionary, bool last, int level)
{
    bulkwork::lowerThisThread();
    DeflatePipeline::Block block;
    block.inputBytes = input.size();
    block.last = last;
    block.crc = quint32(
        crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef *>(input.constData()), size_t(input.size())));

    z_stream stream{};
    // Negative window bits give raw deflate without the zlib header and trailer, as ZIP entries
    // need.
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {QByteArray(), 0, block.inputBytes, true, QStringLiteral("Out of memory while compressing")};
    // Lets matches reach into the previous block, whose output a decompressor still has in its
    // window once the blocks are joined.
    if (!dictionary.isEmpty())
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef *>(dictionary.constData()), uInt(dictionary.size()));

    // Room for the worst case plus the sync marker, so one deflate call consumes everything.
    block.deflated.resize(qsizetype(deflateBound(&stream, uLong(input.size())) + 16));
    stream.next_in = reinterpret_cast<const Bytef *>(input.constData());
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef *>(block.deflated.data());
    stream.avail_out = uInt(block.deflated.size());
    // A sync flush ends on a byte boundary without closing the stream, so the next block can
    // simply be appended; Z_FINISH closes it.
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    // After a flush, a completely filled output buffer could mean that more was still to come, so
    // spare room is required.
    const bool complete = last ? result == Z_STREAM_END : (result == Z_OK && stream.avail_out > 0);
    block.deflated.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    if (!complete) {
        block.last = true;
        block.error = QStringLiteral("Compression failed");
    }
    return block;
}

} // namespace

// A parallelism of 4 keeps up to 8 blocks queued, and the window is never below 2.
DeflatePipeline::DeflatePipeline(std::vector<Input> inputs, int level, int parallelism)
    : inputs_(std::move(inputs)), level_(level), window_(size_t(std::max(2, parallelism * 2)))
{
}

DeflatePipeline::Block DeflatePipeline::next(size_t index)
{
    fill();
    // The caller must ask for the same index until it gets a block marked last, then move to the
    // next index. An empty file also yields one such block.
    if (pending_.empty() || pending_.front().index != index)
        return failed(QStringLiteral("Files were read out of order"));
    Block block = pending_.front().block.get();
    pending_.pop_front();
    // Refills at once, so that threads work while the caller handles this block.
    fill();
    return block;
}

void DeflatePipeline::fill()
{
    while (pending_.size() < window_ && reading_ < inputs_.size())
        readAhead();
}

void DeflatePipeline::readAhead()
{
    const Input &input = inputs_[reading_];
    const size_t index = reading_;
    auto enqueueReady = [&](Block block) {
        std::promise<Block> ready;
        ready.set_value(std::move(block));
        pending_.push_back({index, ready.get_future()});
    };

    if (!file_.isOpen()) {
        file_.setFileName(input.path);
        if (!file_.open(QIODevice::ReadOnly)) {
            enqueueReady(failed(QStringLiteral("Could not read %1: %2").arg(input.path, file_.errorString())));
            skipToNextInput();
            return;
        }
    }

    // A file of 2.5 MiB is read as 1, 1 and 0.5 MiB.
    const qint64 wanted = std::min(blockSize, input.size - readBytes_);
    QByteArray data(qsizetype(wanted), Qt::Uninitialized);
    const qint64 got = file_.read(data.data(), wanted);
    if (got < 0) {
        enqueueReady(failed(QStringLiteral("Could not read %1: %2").arg(input.path, file_.errorString())));
        skipToNextInput();
        return;
    }
    readBytes_ += got;
    const bool last = readBytes_ == input.size;
    char probe;
    // The size was fixed beforehand, so a short read means the file shrank, and a byte readable
    // past the end means it grew.
    if (got < wanted || (last && file_.read(&probe, 1) != 0)) {
        enqueueReady(failed(QStringLiteral("%1 changed while it was being archived").arg(input.path)));
        skipToNextInput();
        return;
    }

    // Takes the tail of the previous block before it is replaced by the tail of this one.
    QByteArray dictionary = dictionary_;
    // A copy of its own: the block itself goes to another thread.
    dictionary_ = QByteArray(data.constData() + std::max<qsizetype>(0, data.size() - dictionarySize),
                             std::min<qsizetype>(data.size(), dictionarySize));
    // The async policy forces a separate thread; the default one could put the work off until
    // get(). Destroying such a future waits for its task.
    pending_.push_back(
        {index, std::async(std::launch::async, deflateBlock, std::move(data), std::move(dictionary), last, level_)});
    if (last)
        skipToNextInput();
}

void DeflatePipeline::skipToNextInput()
{
    file_.close();
    readBytes_ = 0;
    // The next file starts a new deflate stream, which must not refer back to bytes of this one.
    dictionary_.clear();
    ++reading_;
}

DeflatePipeline::Block DeflatePipeline::failed(QString error)
{
    Block block;
    // Marked last because nothing more follows for an input that failed.
    block.last = true;
    block.error = std::move(error);
    return block;
}

} // namespace archive
