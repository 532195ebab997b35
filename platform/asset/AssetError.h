#pragma once

#include <QException>

#include <filesystem>
#include <string>

namespace asset {

// A file that cannot be read or written. Carries the file and, for text formats, the 1-based line;
// what() reads "file:line: message". A QException, so it also travels through QFuture.
class AssetError : public QException {
public:
    AssetError(std::filesystem::path file, std::size_t line, std::string message);
    AssetError(std::filesystem::path file, std::string message);

    const std::filesystem::path &file() const { return file_; }
    std::size_t line() const { return line_; } // 0 when the error is not about a line
    const std::string &message() const { return message_; }

    const char *what() const noexcept override { return text_.c_str(); }
    void raise() const override { throw *this; }
    AssetError *clone() const override { return new AssetError(*this); }

private:
    std::filesystem::path file_;
    std::size_t line_ = 0;
    std::string message_;
    std::string text_;
};

} // namespace asset
