#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace archive {

// Lays out a ZIP archive in memory whose entries are stored uncompressed, each entry's data starting at an offset
// that is a multiple of the alignment (padding goes into the local header's extra field), as packages that are
// read in place by memory mapping need. Names must already be safe entry paths.
class AlignedStoredZip {
public:
    explicit AlignedStoredZip(std::uint32_t alignment) : alignment_(alignment) {}

    // False, adding nothing, when the archive would need ZIP64.
    bool add(QByteArrayView name, QByteArrayView data);
    QByteArray finish();

private:
    std::uint32_t alignment_;
    QByteArray bytes_;
    QByteArray directory_;
    std::uint16_t entries_ = 0;
};

} // namespace archive
