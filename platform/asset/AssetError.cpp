#include "platform/asset/AssetError.h"

namespace asset {

AssetError::AssetError(std::filesystem::path file, std::size_t line, std::string message)
    : m_file(std::move(file)), m_line(line), m_message(std::move(message))
{
    m_text = m_file.string();
    if (m_line > 0)
        m_text += ":" + std::to_string(m_line);
    m_text += ": " + m_message;
}

AssetError::AssetError(std::filesystem::path file, std::string message)
    : AssetError(std::move(file), 0, std::move(message))
{
}

} // namespace asset
