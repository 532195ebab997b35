#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/stat.h>

// Reads a file that must keep the size it had when it was chosen and must not change while it is read. A reader
// thread of its own reads ahead in blocks and checks before and after each block that the file is still the one it
// opened, unchanged (same file, size, modification and change times), so reads on the device's thread only copy
// bytes already in memory: they return what has arrived (0 while the next block is on its way, readyRead follows)
// and fail (-1) once the reader found the file gone or changed.
class CheckedFileDevice : public QIODevice {
    Q_OBJECT
public:
    static constexpr qint64 blockSize = 1 << 20;
    static constexpr std::size_t blocksAhead = 4;

    CheckedFileDevice(QString path, qint64 expectedSize);
    ~CheckedFileDevice() override;

    // Opens the file for reading, notes its state and starts reading ahead; false when it cannot be opened or its
    // size already differs.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return expectedSize_; }
    bool seek(qint64 pos) override;
    // False once the file was found gone or changed since it was opened; checks it once more.
    bool intact() const;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // What tells a file's content changed without reading it.
    struct State {
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = -1;
        timespec modified{};
        timespec changed{};
        bool operator==(const State &other) const;
    };
    std::optional<State> currentState() const;
    bool unchanged() const;
    void readAhead();
    void stopReader();

    const qint64 expectedSize_;
    QFile file_;   // read by the reader only, once open
    State opened_; // as it was when opened; set before the reader starts

    // Shared with the reader, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<QByteArray> blocks_; // read and not yet taken, in file order
    qint64 readerPos_ = 0;          // where the reader's next block starts
    qint64 frontTaken_ = 0;         // bytes of the front block already taken
    int restarts_ = 0;              // a seek moved the reader; a block read before it is dropped
    bool broken_ = false;
    bool waiting_ = false; // a read found nothing: the reader announces the next block
    bool stopping_ = false;

    std::thread reader_;
};
