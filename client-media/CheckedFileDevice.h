#pragma once

#include <QFile>
#include <QIODevice>

// Reads a file that must keep the size it had when it was chosen: every read first checks that the file is still
// at its path with that size, and fails (-1) from then on when it is not.
class CheckedFileDevice : public QIODevice {
    Q_OBJECT
public:
    CheckedFileDevice(const QString &path, qint64 expectedSize);

    // Opens the file for reading; false when it cannot be opened or its size already differs.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return expectedSize_; }
    bool seek(qint64 pos) override;
    // False once a read found the file gone or resized.
    bool intact() const { return !broken_; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    bool stillIntact();

    QFile file_;
    qint64 expectedSize_;
    bool broken_ = false;
};
