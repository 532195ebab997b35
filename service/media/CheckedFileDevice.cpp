/*
 * Serves a file's bytes from memory while a reader thread fetches them from disk. open() records
 * the file's state and starts readAhead(), which queues blocks at the back while readData() takes
 * them from the front; seek() empties the queue and redirects the reader unless the position is
 * already the current one. The queue, the positions and the flags are shared under mutex_, and
 * wake_ tells the reader of free space, a new position or a stop. A failed block leaves broken_
 * set until the next open().
 */
#include "service/media/CheckedFileDevice.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <utility>

CheckedFileDevice::CheckedFileDevice(QString path, qint64 expectedSize)
    : expectedSize_(expectedSize), file_(std::move(path))
{
}

// Joins the reader before the members it uses are destroyed; destroying a thread that is still
// joinable would end the program.
CheckedFileDevice::~CheckedFileDevice()
{
    stopReader();
}

bool CheckedFileDevice::open(OpenMode mode)
{
    if ((mode & WriteOnly) || isOpen() || !file_.open(QIODevice::ReadOnly))
        return false;
    const std::optional<State> state = currentState();
    if (!state || state->size != expectedSize_) {
        file_.close();
        return false;
    }
    opened_ = *state;
    // The blocks are the buffer: reads come straight to readData.
    if (!QIODevice::open(mode | Unbuffered)) {
        file_.close();
        return false;
    }
    blocks_.clear();
    frontTaken_ = 0;
    readerPos_ = 0;
    // No reader runs at this point, so the shared fields are reset without the lock.
    broken_ = waiting_ = stopping_ = false;
    reader_ = std::thread([this] { readAhead(); });
    return true;
}

void CheckedFileDevice::close()
{
    // The reader uses file_ without the lock, so it must have ended before the file is closed.
    stopReader();
    file_.close();
    QIODevice::close();
}

void CheckedFileDevice::stopReader()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (reader_.joinable())
        reader_.join();
}

bool CheckedFileDevice::seek(qint64 pos)
{
    if (!QIODevice::seek(pos))
        return false;
    const std::lock_guard lock(mutex_);
    // The bytes queued but not yet taken. With readerPos_ at 3145728, two full blocks and 100
    // bytes taken, the next byte to hand out is 3145728 - 2097052 = 1048676, and a seek there
    // keeps the queue.
    qint64 buffered = -frontTaken_;
    for (const QByteArray &block : blocks_)
        buffered += block.size();
    if (pos == readerPos_ - buffered)
        return true;
    blocks_.clear();
    frontTaken_ = 0;
    readerPos_ = pos;
    // The reader may be in the middle of a block without the lock; the new count makes it discard
    // that block.
    ++restarts_;
    wake_.notify_all();
    return true;
}

bool CheckedFileDevice::intact() const
{
    {
        const std::lock_guard lock(mutex_);
        if (broken_)
            return false;
    }
    return unchanged();
}

bool CheckedFileDevice::State::operator==(const State &other) const
{
    // Both times are compared to the nanosecond: a rewrite that restores the modification time
    // still moves the change time.
    auto same = [](const timespec &a, const timespec &b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    return device == other.device && inode == other.inode && size == other.size && same(modified, other.modified)
           && same(changed, other.changed);
}

std::optional<CheckedFileDevice::State> CheckedFileDevice::currentState() const
{
    struct stat info {};
    // Looks the path up anew instead of asking the open file, so a deleted or replaced file is
    // noticed.
    if (::stat(QFile::encodeName(file_.fileName()).constData(), &info) != 0)
        return std::nullopt;
    return State{info.st_dev, info.st_ino, qint64(info.st_size), info.st_mtim, info.st_ctim};
}

bool CheckedFileDevice::unchanged() const
{
    const std::optional<State> state = currentState();
    return state && *state == opened_;
}

void CheckedFileDevice::readAhead()
{
    // Reads on the main thread take the lock this thread holds between blocks, so it keeps the main thread's
    // scheduling weight: lowered, it could keep the main thread waiting for it while others have the cores.
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] {
            return stopping_ || (!broken_ && readerPos_ < expectedSize_ && blocks_.size() < blocksAhead);
        });
        if (stopping_)
            return;
        const qint64 from = readerPos_;
        // The last block may be shorter, but the wait condition keeps the length above zero, so an
        // empty block always counts as a failure below.
        const qint64 length = std::min(blockSize, expectedSize_ - from);
        const int restarts = restarts_;
        lock.unlock();
        QByteArray block;
        if (file_.pos() == from || file_.seek(from))
            block = file_.read(length);
        // Checked after the read: a change before or during it fails the block.
        if (!unchanged())
            block.clear();
        lock.lock();
        // A seek came in during the read. waiting_ stays set, so the block from the new position
        // is still announced.
        if (restarts != restarts_)
            continue;
        if (block.size() == length) {
            blocks_.push_back(std::move(block));
            readerPos_ += length;
        } else {
            broken_ = true;
        }
        // Also announces a failure, so that a waiting caller reads again and gets the error. The
        // signal is queued to run on the device's own thread.
        if (std::exchange(waiting_, false))
            QMetaObject::invokeMethod(
                this, [this] { Q_EMIT readyRead(); }, Qt::QueuedConnection);
    }
}

qint64 CheckedFileDevice::readData(char *data, qint64 maxSize)
{
    const std::lock_guard lock(mutex_);
    qint64 copied = 0;
    while (copied < maxSize && !blocks_.empty()) {
        const QByteArray &front = blocks_.front();
        // A read may span blocks: with 1000000 bytes of a full block taken, a request for 100000
        // copies 48576 from it and 51424 from the next, if that has arrived.
        const qint64 count = std::min(maxSize - copied, front.size() - frontTaken_);
        std::memcpy(data + copied, front.constData() + frontTaken_, std::size_t(count));
        copied += count;
        frontTaken_ += count;
        if (frontTaken_ == front.size()) {
            blocks_.pop_front();
            frontTaken_ = 0;
            wake_.notify_all();
        }
    }
    if (copied > 0)
        return copied;
    if (broken_) {
        setErrorString(QStringLiteral("%1 was removed or changed while it was being sent.").arg(file_.fileName()));
        return -1;
    }
    waiting_ = true;
    return 0;
}

#include "moc_CheckedFileDevice.cpp"
