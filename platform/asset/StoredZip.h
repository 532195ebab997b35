#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace asset {

// Builds a ZIP archive in memory whose entries are stored uncompressed, each entry's data starting at
// an offset that is a multiple of the alignment (padding goes into the local header's extra field),
// as packages that are read in place by memory mapping need.
class StoredZip {
public:
    explicit StoredZip(std::uint32_t alignment = 64) : m_alignment(alignment) {}

    // Throws AssetError (for `archive`) when the archive would need ZIP64.
    void add(std::string_view name, std::string_view data);
    std::string finish();

private:
    std::uint32_t m_alignment;
    std::string m_bytes;
    std::string m_directory;
    std::uint16_t m_entries = 0;
};

} // namespace asset
