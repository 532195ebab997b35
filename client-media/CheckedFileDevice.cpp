/*
 * Passes a file's bytes from a reader thread to the device's thread through a short queue of
 * blocks. open() checks the size and starts the thread, readAhead() fills the queue, readData()
 * drains it, and seek() empties it and points the reader elsewhere. The queue, positions and flags
 * are shared under mutex_, while file_ is used without it.
 */
#include "client-media/CheckedFileDevice.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <utility>

CheckedFileDevice::CheckedFileDevice(QString path, qint64 expectedSize)
    : expectedSize_(expectedSize), file_(std::move(path))
{
}

CheckedFileDevice::~CheckedFileDevice() { stopReader(); }

bool CheckedFileDevice::open(OpenMode mode)
{
    if ((mode & WriteOnly) || isOpen() || !file_.open(QIODevice::ReadOnly))
        return false;
    if (!sizeUnchanged()) {
        file_.close();
        return false;
    }
    // The blocks are the buffer: reads come straight to readData.
    if (!QIODevice::open(mode | Unbuffered)) {
        file_.close();
        return false;
    }
    // No reader runs yet, so this needs no lock. restarts_ keeps its value because it is only
    // compared for change.
    blocks_.clear();
    frontTaken_ = 0;
    readerPos_ = 0;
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
        // Set under the lock so the reader cannot miss it between testing its condition and
        // sleeping. The lock is released before the join, as the reader needs it to leave.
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
    qint64 buffered = -frontTaken_;
    for (const QByteArray &block : blocks_)
        buffered += block.size();
    // The difference is the next byte to hand out. With readerPos_ at 3 MiB, two full blocks
    // queued and 100 bytes taken, that is 1 MiB + 100, and seeking there keeps the blocks.
    if (pos == readerPos_ - buffered)
        return true;
    blocks_.clear();
    frontTaken_ = 0;
    readerPos_ = pos;
    ++restarts_;
    wake_.notify_all();
    return true;
}

bool CheckedFileDevice::intact() const
{
    const std::lock_guard lock(mutex_);
    return !broken_;
}

bool CheckedFileDevice::sizeUnchanged() const
{
    // Looks the path up afresh, because an open handle would still read a file that was deleted.
    const QFileInfo info(file_.fileName());
    return info.exists() && info.size() == expectedSize_;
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
        // The last block may be shorter: a 2.5 MiB file gives lengths of 1, 1 and 0.5 MiB.
        const qint64 length = std::min(blockSize, expectedSize_ - from);
        const int restarts = restarts_;
        // Unlocked during file access, so reads and seeks do not wait for the disk.
        lock.unlock();
        QByteArray block;
        if (sizeUnchanged() && (file_.pos() == from || file_.seek(from)))
            block = file_.read(length);
        lock.lock();
        // The outcome belongs to the old position, even if it failed. waiting_ stays set, so the
        // next block is still announced.
        if (restarts != restarts_)
            continue;
        if (block.size() == length) {
            blocks_.push_back(std::move(block));
            readerPos_ += length;
        } else {
            broken_ = true;
        }
        // A failure is announced too, so that the consumer reads again and gets the error. The
        // signal is queued to the device's own thread.
        if (std::exchange(waiting_, false))
            QMetaObject::invokeMethod(this, [this] { Q_EMIT readyRead(); }, Qt::QueuedConnection);
    }
}

qint64 CheckedFileDevice::readData(char *data, qint64 maxSize)
{
    const std::lock_guard lock(mutex_);
    qint64 copied = 0;
    while (copied < maxSize && !blocks_.empty()) {
        const QByteArray &front = blocks_.front();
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
    // Bytes queued before a failure are delivered first; the error comes once the queue is empty.
    if (copied > 0)
        return copied;
    if (broken_) {
        setErrorString(QStringLiteral("%1 was removed or changed while it was being sent.").arg(file_.fileName()));
        return -1;
    }
    // Set under the same lock as the empty check, so no block can slip in unannounced between
    // them.
    waiting_ = true;
    return 0;
}

#include "moc_CheckedFileDevice.cpp"
