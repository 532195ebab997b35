#include "platform/asset/MappedFile.h"

#include "platform/asset/AssetError.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace asset {

MappedFile::MappedFile(const std::filesystem::path &path) : m_file(QString::fromStdString(path.string()))
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw AssetError(path, "cannot open file: " + m_file.errorString().toStdString());
    if (m_file.size() == 0)
        return;
    const uchar *bytes = m_file.map(0, m_file.size());
    if (!bytes)
        throw AssetError(path, "cannot map file: " + m_file.errorString().toStdString());
    m_text = {reinterpret_cast<const char *>(bytes), std::size_t(m_file.size())};
}

std::string_view MappedFile::copy(std::string_view part, PieceBuffer &buffer) const
{
    char *room = buffer.room(part.size());
    if (!room)
        return part;
    const auto offset = off_t(part.data() - m_text.data());
    std::size_t done = 0;
    while (done < part.size()) {
        const ssize_t got = pread(m_file.handle(), room + done, part.size() - done, offset + off_t(done));
        if (got > 0)
            done += std::size_t(got);
        else if (got == 0 || errno != EINTR)
            return part;
    }
    // The mapping's pages of the piece that cutting the text into pieces touched leave the resident memory.
    static const auto pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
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
    if (m_mapping)
        munmap(m_mapping, m_capacity + roomAlignment);
}

PieceBuffer::PieceBuffer(PieceBuffer &&other) noexcept
    : m_mapping(std::exchange(other.m_mapping, nullptr)), m_data(std::exchange(other.m_data, nullptr)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

PieceBuffer &PieceBuffer::operator=(PieceBuffer &&other) noexcept
{
    std::swap(m_mapping, other.m_mapping);
    std::swap(m_data, other.m_data);
    std::swap(m_capacity, other.m_capacity);
    return *this;
}

char *PieceBuffer::room(std::size_t bytes)
{
    if (bytes <= m_capacity)
        return m_data;
    *this = PieceBuffer();
    const std::size_t capacity = (bytes + roomAlignment - 1) / roomAlignment * roomAlignment;
    // One huge page more, to start the room on a huge page.
    void *mapping = mmap(nullptr, capacity + roomAlignment, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    m_mapping = mapping;
    m_capacity = capacity;
    m_data = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(mapping) + roomAlignment - 1) & ~(roomAlignment - 1));
    madvise(m_data, capacity, MADV_HUGEPAGE);
    return m_data;
}

} // namespace asset
