#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <deque>
#include <future>
#include <vector>

namespace archive {

// Compresses a list of files, in order, into raw deflate streams on several threads. Each file is cut into blocks
// that are deflated independently, each primed with the 32 KiB before it and ended with a sync flush, so that the
// blocks of one file joined in order form one valid deflate stream (the last block ends the stream). Reading and
// compressing run ahead of the consumer by a bounded number of blocks.
class DeflatePipeline {
public:
    struct Input {
        QString path;
        qint64 size = 0; // the size the file had when it was listed; a file that changes fails
    };

    // One compressed block of a file.
    struct Block {
        QByteArray deflated;
        quint32 crc = 0; // CRC-32 of the block's input
        qint64 inputBytes = 0;
        bool last = false; // the file's final block (also after an error)
        QString error;     // empty unless reading failed
    };

    DeflatePipeline(std::vector<Input> inputs, int level, int parallelism);

    // The next block of the file at `index`. Files must be consumed in order, each up to its last block.
    Block next(size_t index);

private:
    struct Pending {
        size_t index;
        std::future<Block> block;
    };

    void fill();
    void readAhead();
    void skipToNextInput();
    static Block failed(QString error);

    const std::vector<Input> inputs_;
    const int level_;
    const size_t window_;
    std::deque<Pending> pending_;
    size_t reading_ = 0; // the input being read ahead
    QFile file_;
    qint64 readBytes_ = 0;
    QByteArray dictionary_;
};

} // namespace archive
