/*
 * Builds a ZIP in two buffers that grow together, one for local headers and data, the other for
 * central directory records. Each added entry writes its header to both, and finishing joins them,
 * appends the end record and empties the object for reuse.
 */
#include "platform/archive/AlignedStoredZip.h"

#include <zlib.h>

#include <limits>

namespace archive {

namespace {

// ZIP fields are little-endian, low byte first.
void put16(QByteArray &out, std::uint32_t v)
{
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
}

void put32(QByteArray &out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Years since 1980 sit above bit 9, the month above bit 5 and the day in the low five bits.
constexpr std::uint32_t dosDate = (0 << 9) | (1 << 5) | 1; // 1980-01-01: the archive does not depend on the clock
constexpr std::uint16_t paddingField = 0xa11c;             // extra field that only pads

} // namespace

bool AlignedStoredZip::add(QByteArrayView name, QByteArrayView data)
{
    constexpr quint64 limit = std::numeric_limits<std::uint32_t>::max();
    // Tested before anything is written, so a refusal leaves the archive as it was. 76 is the 30
    // fixed bytes of a local header plus the 46 of a directory record.
    if (entries_ == std::numeric_limits<std::uint16_t>::max() || name.size() > 0xffff
        || quint64(bytes_.size() + directory_.size() + 2 * (data.size() + name.size()) + 76 + 2 * alignment_) > limit)
        return false;
    const std::uint32_t crc = std::uint32_t(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(data.data()), uInt(data.size())));
    const std::uint32_t offset = std::uint32_t(bytes_.size());
    // With alignment 4, offset 0 and a 5-byte name the data would start at 35, so padding is 1,
    // raised to 5 below, and the data starts at 40. The alignment must not be 0.
    std::uint32_t padding = (alignment_ - (offset + 30 + std::uint32_t(name.size())) % alignment_) % alignment_;
    if (padding > 0 && padding < 4) // an extra field needs at least its 4-byte header
        padding += alignment_;

    auto header = [&](QByteArray &out, bool central) {
        put32(out, central ? 0x02014b50 : 0x04034b50);
        if (central)
            put16(out, 20); // made by
        put16(out, 20);     // needed to extract
        put16(out, 0);      // flags
        put16(out, 0);      // stored
        put16(out, 0);      // time
        put16(out, dosDate);
        put32(out, crc);
        put32(out, std::uint32_t(data.size()));
        put32(out, std::uint32_t(data.size()));
        put16(out, std::uint32_t(name.size()));
        // Only the local header is followed by padding, so the directory record declares no extra
        // field.
        put16(out, central ? 0 : padding);
        if (central) {
            put16(out, 0); // comment
            put16(out, 0); // disk
            put16(out, 0); // internal attributes
            put32(out, 0); // external attributes
            put32(out, offset);
        }
        out.append(name);
    };
    header(bytes_, false);
    if (padding > 0) {
        put16(bytes_, paddingField);
        // The length field does not count the extra field's own 4-byte header.
        put16(bytes_, padding - 4);
        bytes_.append(qsizetype(padding - 4), '\0');
    }
    bytes_.append(data);
    header(directory_, true);
    ++entries_;
    return true;
}

QByteArray AlignedStoredZip::finish()
{
    // Taken before the move, which gives up the contents of bytes_.
    const std::uint32_t directoryOffset = std::uint32_t(bytes_.size());
    QByteArray out = std::move(bytes_);
    out.append(directory_);
    put32(out, 0x06054b50);
    put16(out, 0); // this disk
    put16(out, 0); // directory's disk
    // Entries on this disk, then in the whole archive; with a single disk they are equal.
    put16(out, entries_);
    put16(out, entries_);
    put32(out, std::uint32_t(directory_.size()));
    put32(out, directoryOffset);
    put16(out, 0); // comment
    bytes_.clear();
    directory_.clear();
    entries_ = 0;
    return out;
}

} // namespace archive
