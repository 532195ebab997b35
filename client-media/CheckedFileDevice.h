#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Reads a file that must keep the size it had when it was chosen. A reader thread of its own reads ahead in blocks
// and checks before each block that the file is still at its path with that size, so reads on the device's thread
// only copy bytes already in memory: they return what has arrived (0 while the next block is on its way, readyRead
// follows) and fail (-1) once the reader found the file gone or resized.
class CheckedFileDevice : public QIODevice {
    Q_OBJECT
public:
    static constexpr qint64 blockSize = 1 << 20;
    static constexpr std::size_t blocksAhead = 4;

    CheckedFileDevice(QString path, qint64 expectedSize);
    ~CheckedFileDevice() override;

    // Opens the file for reading and starts reading ahead; false when it cannot be opened or its size already
    // differs.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return expectedSize_; }
    bool seek(qint64 pos) override;
    // False once the reader found the file gone or resized.
    bool intact() const;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    bool sizeUnchanged() const;
    void readAhead();
    void stopReader();

    const qint64 expectedSize_;
    QFile file_;   // read by the reader only, once open

    // Shared with the reader, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<QByteArray> blocks_;   // read and not yet taken, in file order
    qint64 readerPos_ = 0;            // where the reader's next block starts
    qint64 frontTaken_ = 0;           // bytes of the front block already taken
    int restarts_ = 0;                // a seek moved the reader; a block read before it is dropped
    bool broken_ = false;
    bool waiting_ = false;            // a read found nothing: the reader announces the next block
    bool stopping_ = false;

    std::thread reader_;
};
