#include "platform/asset/MappedFile.h"

#include "platform/asset/AssetError.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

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

void MappedFile::release(std::string_view part) const
{
    static const auto pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(part.data()) + pageSize - 1) / pageSize * pageSize;
    const auto end = (reinterpret_cast<std::uintptr_t>(part.data()) + part.size()) / pageSize * pageSize;
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
}

} // namespace asset
