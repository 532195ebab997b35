/*
 * Checks a read-only device that stops delivering a file once it has changed on disk. The tests
 * write a patterned file with an old modification time, read it in chunks as an upload would, and
 * then seek or change the file before going on. A change met while reading shows as a failed read,
 * and intact() also finds one made after the last byte was read.
 */
#include "tests/support/QtWait.h"
#include "tests/support/WriteFile.h"

#include "service/media/CheckedFileDevice.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Without the i / 4096 term the bytes would repeat every 256, and data from the wrong block could
// pass as right. With it, byte 4096 is 28672 + 1, which leaves 1 after the mask, where byte 0 is
// 0.
QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    char *data = bytes.data();
    for (qint64 i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 4096) & 0xff);
    return bytes;
}

// Up to `count` bytes as an upload reads them, 16 KB at a time, waiting while the next block is on its way; stops
// at the end or at a failed read.
QByteArray take(CheckedFileDevice &device, qint64 count, bool *failed = nullptr)
{
    QByteArray taken;
    char chunk[16 * 1024];
    while (taken.size() < count && !device.atEnd()) {
        qint64 read = 0;
        // A read of 0 means that the next block is still on its way, and a negative one means
        // failure. If the wait runs out, read is still 0 and the outer loop simply tries again.
        waitFor([&] {
            read = device.read(chunk, std::min<qint64>(sizeof chunk, count - taken.size()));
            return read != 0;
        });
        if (read < 0) {
            if (failed)
                *failed = true;
            break;
        }
        taken.append(chunk, read);
    }
    return taken;
}

class CheckedFile : public ::testing::Test {
protected:
    // A file chosen a while after it was last written.
    QString write(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("package.zip"));
        writeFile(path, bytes);
        // A later rewrite gets the current time, an hour away from this one, so the two differ
        // even where a file system keeps coarse timestamps.
        QFile file(path);
        EXPECT_TRUE(
            file.open(QIODevice::ReadWrite)
            && file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        return path;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(CheckedFile, ReadsTheFileInOrderAcrossBlocksAndAfterSeeks)
{
    const QByteArray bytes = pattern(2 * CheckedFileDevice::blockSize + CheckedFileDevice::blockSize / 2 + 17);
    CheckedFileDevice device(write(bytes), bytes.size());
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_EQ(device.size(), bytes.size());
    EXPECT_EQ(take(device, bytes.size()), bytes);
    EXPECT_TRUE(device.atEnd());

    // A resent request starts again from the beginning; a seek may land anywhere.
    for (const qint64 at : {qint64(0), CheckedFileDevice::blockSize + 5, qint64(bytes.size() - 3)}) {
        SCOPED_TRACE(at);
        ASSERT_TRUE(device.seek(at));
        // mid stops at the end of the file just as take does, so from size - 3 both give three
        // bytes.
        EXPECT_EQ(take(device, 40000), bytes.mid(at, 40000));
    }
    EXPECT_TRUE(device.intact());
}

TEST_F(CheckedFile, AFileThatChangesWhileSentFailsItsReads)
{
    const QByteArray bytes = pattern(8 * CheckedFileDevice::blockSize);
    const std::function<void(const QString &)> changes[] = {
        [](const QString &path) { EXPECT_TRUE(QFile::remove(path)); },
        [](const QString &path) { EXPECT_TRUE(QFile::resize(path, 3 * CheckedFileDevice::blockSize)); },
        [](const QString &path) {
            QFile grown(path);
            EXPECT_TRUE(grown.open(QIODevice::Append) && grown.write("more") == 4);
        },
        // Rewritten in place, keeping its size.
        [](const QString &path) {
            QFile rewritten(path);
            EXPECT_TRUE(rewritten.open(QIODevice::ReadWrite) && rewritten.seek(4 * CheckedFileDevice::blockSize)
                        && rewritten.write(QByteArray(CheckedFileDevice::blockSize, 'x'))
                               == CheckedFileDevice::blockSize);
        },
    };
    for (const auto &change : changes) {
        // Writes the whole file anew with its old time, which undoes the change made in the
        // previous round.
        const QString path = write(bytes);
        CheckedFileDevice device(path, bytes.size());
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        ASSERT_EQ(take(device, 1000), bytes.left(1000));
        change(path);
        bool failed = false;
        const QByteArray rest = take(device, bytes.size(), &failed);
        EXPECT_TRUE(failed);
        // The failure has to come before the rest of the file is delivered, not after a complete
        // body.
        EXPECT_LT(rest.size(), bytes.size() - 1000);
        EXPECT_FALSE(device.intact());
        EXPECT_FALSE(device.errorString().isEmpty());
    }
}

TEST_F(CheckedFile, AFileChangedAfterItsLastBlockWasReadIsNoLongerIntact)
{
    const QByteArray bytes = pattern(100);
    const QString path = write(bytes);
    CheckedFileDevice device(path, bytes.size());
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    ASSERT_EQ(take(device, bytes.size()), bytes);
    EXPECT_TRUE(device.intact());
    // The size stays at 100 and only the first byte differs, so comparing sizes alone would miss
    // this change.
    QFile rewritten(path);
    ASSERT_TRUE(rewritten.open(QIODevice::WriteOnly | QIODevice::Truncate)
                && rewritten.write(pattern(100).replace(0, 1, "y")) == 100);
    // QFile buffers its writes, and closing puts them on disk before the device looks again.
    rewritten.close();
    EXPECT_FALSE(device.intact());
}

TEST_F(CheckedFile, OpensOnlyAFileOfTheExpectedSize)
{
    const QString path = write(pattern(100));
    EXPECT_FALSE(CheckedFileDevice(path, 99).open(QIODevice::ReadOnly));
    EXPECT_FALSE(CheckedFileDevice(dir.filePath(QStringLiteral("missing")), 100).open(QIODevice::ReadOnly));
    EXPECT_FALSE(CheckedFileDevice(path, 100).open(QIODevice::ReadWrite));
    // Path and size are the same as in the line above, so the refusal there was due to the mode.
    EXPECT_TRUE(CheckedFileDevice(path, 100).open(QIODevice::ReadOnly));
}
