/*
 * Maps a file read-only and lets a caller trade one piece of that text for a copy read into a
 * reusable buffer. The copy goes through the file's own descriptor, after which the mapping's
 * whole pages under the piece are dropped. If room or reading fails, the view into the mapping is
 * handed back, so the caller has text to work on either way.
 */
#include "platform/asset/MappedFile.h"

#include "platform/asset/AssetError.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace asset {

MappedFile::MappedFile(const std::filesystem::path &path) : file_(QString::fromStdString(path.string()))
{
    if (!file_.open(QIODevice::ReadOnly))
        throw AssetError(path, "cannot open file: " + file_.errorString().toStdString());
    // A mapping of zero bytes would fail, so an empty file keeps the default empty view and still
    // counts as opened.
    if (file_.size() == 0)
        return;
    const uchar *bytes = file_.map(0, file_.size());
    if (!bytes)
        throw AssetError(path, "cannot map file: " + file_.errorString().toStdString());
    text_ = {reinterpret_cast<const char *>(bytes), std::size_t(file_.size())};
}

std::string_view MappedFile::copy(std::string_view part, PieceBuffer &buffer) const
{
    char *room = buffer.room(part.size());
    if (!room)
        return part;
    // The distance from the start of text_ doubles as the file offset, so part must be a view into
    // text(), not into a copy.
    const auto offset = off_t(part.data() - text_.data());
    std::size_t done = 0;
    while (done < part.size()) {
        // One pread may deliver less than asked, hence the loop; an interrupted call is retried,
        // and 0 means the file ended early.
        const ssize_t got = pread(file_.handle(), room + done, part.size() - done, offset + off_t(done));
        if (got > 0)
            done += std::size_t(got);
        else if (got == 0 || errno != EINTR)
            return part;
    }
    // The mapping's pages of the piece that cutting the text into pieces touched leave the resident memory.
    static const auto pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // Rounds inwards, sparing pages shared with neighbouring pieces: with 4096-byte pages, 10000
    // bytes at address 5000 give 8192 to 12288, one page.
    const auto begin = (reinterpret_cast<std::uintptr_t>(part.data()) + pageSize - 1) / pageSize * pageSize;
    const auto end = (reinterpret_cast<std::uintptr_t>(part.data()) + part.size()) / pageSize * pageSize;
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
    return {room, part.size()};
}

namespace {

// Rooms start on a huge page: their pages cost one page fault per 2 MiB at their first touch.
constexpr std::size_t roomAlignment = std::size_t(2) << 20;

} // namespace

PieceBuffer::~PieceBuffer()
{
    if (mapping_)
        munmap(mapping_, capacity_ + roomAlignment);
}

PieceBuffer::PieceBuffer(PieceBuffer &&other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)), data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0))
{
}

PieceBuffer &PieceBuffer::operator=(PieceBuffer &&other) noexcept
{
    std::swap(mapping_, other.mapping_);
    std::swap(data_, other.data_);
    std::swap(capacity_, other.capacity_);
    return *this;
}

char *PieceBuffer::room(std::size_t bytes)
{
    if (bytes <= capacity_)
        return data_;
    *this = PieceBuffer();
    // For 3 MiB the capacity is 4 MiB and the mapping 6 MiB, the length that the destructor must
    // unmap.
    const std::size_t capacity = (bytes + roomAlignment - 1) / roomAlignment * roomAlignment;
    // One huge page more, to start the room on a huge page.
    void *mapping = mmap(nullptr, capacity + roomAlignment, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    mapping_ = mapping;
    capacity_ = capacity;
    data_ = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(mapping) + roomAlignment - 1)
                                     & ~(roomAlignment - 1));
    madvise(data_, capacity, MADV_HUGEPAGE);
    return data_;
}

} // namespace asset
