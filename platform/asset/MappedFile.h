#pragma once

#include <QFile>

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace asset {

// Room for copies of pieces of a file: huge pages where the system has them, mapped and unmapped directly,
// so that making and freeing it leaves the allocator's heaps, and the sizes it maps on its own, as they were.
class PieceBuffer {
public:
    PieceBuffer() = default;
    ~PieceBuffer();
    PieceBuffer(PieceBuffer &&other) noexcept;
    PieceBuffer &operator=(PieceBuffer &&other) noexcept;

    // Room for bytes, of which nothing is kept; null when there is no memory for it.
    char *room(std::size_t bytes);

private:
    void *mapping_ = nullptr;
    char *data_ = nullptr; // the mapping's first huge page
    std::size_t capacity_ = 0;
};

// A file's bytes mapped read-only into memory for as long as the object lives.
class MappedFile {
public:
    // Throws AssetError when the file cannot be opened or mapped.
    explicit MappedFile(const std::filesystem::path &path);

    std::string_view text() const { return text_; }
    // Reads part, a piece of text(), from the file into buffer and returns the copy (part itself when the
    // file cannot be read); the whole pages of part that were touched through the mapping leave the
    // process's resident memory. A buffer reused for piece after piece has its pages touched once; each
    // page of the mapping costs a page fault at its first touch, which on a virtual machine costs far more
    // than the copy.
    std::string_view copy(std::string_view part, PieceBuffer &buffer) const;

private:
    QFile file_;
    std::string_view text_;
};

} // namespace asset
