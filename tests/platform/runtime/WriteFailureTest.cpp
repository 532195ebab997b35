/*
 * Writes more than a deliberately small disk can hold and checks that the failure is put down to
 * the full disk, while another failure keeps Qt's own text.
 */
#include "tests/support/SmallDisk.h"

#include "platform/runtime/WriteFailure.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(WriteFailure, AWriteCutShortByAFullDiskSaysSo)
{
    QTemporaryDir dir;
    const int result = onSmallDisk(dir.path(), 256 * 1024, [&] {
        QFile file(dir.filePath(QStringLiteral("big.bin")));
        const QByteArray block(64 * 1024, 'x');
        bool failed = !file.open(QIODevice::WriteOnly);
        // Eight blocks make 512 KiB against a disk of 256 KiB. The flush brings out an error that
        // QFile's buffering could hide from write.
        for (int i = 0; i < 8 && !failed; ++i)
            failed = file.write(block) != block.size() || !file.flush();
        return failed && writeFailureReason(file) == QLatin1String("the disk is full") ? 0 : 1;
    });
    // The skip returns from the test, so the folder check below is left out too.
    if (result == -1)
        GTEST_SKIP() << "this system lets no process mount a disk of its own";
    EXPECT_EQ(result, 0);

    // Another failure keeps its own reason.
    QFile folder(dir.path());
    EXPECT_FALSE(folder.open(QIODevice::WriteOnly));
    EXPECT_EQ(writeFailureReason(folder), folder.errorString());
}
