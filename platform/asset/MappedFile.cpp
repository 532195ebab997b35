#include "platform/asset/MappedFile.h"

#include "platform/asset/AssetError.h"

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

} // namespace asset
