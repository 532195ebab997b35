#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

class QIODevice;

// What an upload job sends: a file, read in chunks while it is sent and never held whole, or a few bytes just
// made in memory (an encoded picture).
class UploadSource {
public:
    static UploadSource file(QString path);
    static UploadSource bytes(QByteArray data);

    bool isFile() const { return std::holds_alternative<QString>(source_); }
    // The file's path; empty for bytes.
    QString path() const;

    // The size now; none when the file is missing or unreadable.
    std::optional<qint64> currentSize() const;
    // A device over exactly `size` bytes, positioned at the start; null when the file cannot be opened or its size
    // is no longer `size`. Reads of a file fail (-1) once it is gone or its size changed.
    std::unique_ptr<QIODevice> open(qint64 size) const;

private:
    explicit UploadSource(std::variant<QString, QByteArray> source) : source_(std::move(source)) {}

    std::variant<QString, QByteArray> source_;
};
