#pragma once

#include <QFile>

#include <filesystem>
#include <string_view>

namespace asset {

// A file's bytes mapped read-only into memory for as long as the object lives.
class MappedFile {
public:
    // Throws AssetError when the file cannot be opened or mapped.
    explicit MappedFile(const std::filesystem::path &path);

    std::string_view text() const { return m_text; }
    // Lets the process drop the whole pages of part, a piece of text(), from its resident memory; they
    // stay mapped and are read again from the page cache when touched.
    void release(std::string_view part) const;

private:
    QFile m_file;
    std::string_view m_text;
};

} // namespace asset
