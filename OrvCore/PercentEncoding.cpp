/*
 * Builds sets of kept ASCII characters and encodes text against them, one UTF-8 byte at a time.
 */
#include "OrvCore/PercentEncoding.h"

KeptCharacters KeptCharacters::alphanumerics()
{
    KeptCharacters kept;
    for (unsigned char c = 0; c < 128; ++c)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            kept.set_.set(c);
    return kept;
}

KeptCharacters KeptCharacters::with(std::string_view extra) const
{
    KeptCharacters kept = *this;
    // Bytes from 128 up are skipped, as they lie outside the bitset and set() would throw.
    for (char c : extra)
        if (static_cast<unsigned char>(c) < 128)
            kept.set_.set(static_cast<unsigned char>(c));
    return kept;
}

QString percentEncodedSegment(const QString &text, const KeptCharacters &kept)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString encoded;
    // Worst case: every byte becomes three characters.
    encoded.reserve(utf8.size() * 3);
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (kept.contains(byte)) {
            encoded += QLatin1Char(c);
            continue;
        }
        encoded += QLatin1Char('%');
        // High nibble first: "é" is the bytes C3 A9 and becomes "%C3%A9".
        encoded += QLatin1Char(digits[byte >> 4]);
        encoded += QLatin1Char(digits[byte & 0xF]);
    }
    return encoded;
}
