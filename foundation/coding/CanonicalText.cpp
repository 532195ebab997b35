/*
 * Compares UTF-8 text through its NFC form, using ICU only when a byte outside ASCII makes it
 * necessary.
 */
#include "foundation/coding/CanonicalText.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>

#include <algorithm>

namespace canonical_text {
namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::string normalized(std::string_view text)
{
    if (isAscii(text))
        return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return std::string(text);
    const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
    if (nfc->isNormalizedUTF8(piece, status) && U_SUCCESS(status))
        return std::string(text);
    // The check above may have left a failure in status, and ICU functions return at once on one.
    status = U_ZERO_ERROR;
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
    nfc->normalizeUTF8(0, piece, sink, nullptr, status);
    return U_SUCCESS(status) ? out : std::string(text);
}

bool equal(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    // ASCII is already NFC, so differing bytes settle it. Both must be ASCII: the Kelvin sign
    // U+212A normalizes to a plain K.
    if (isAscii(a) && isAscii(b))
        return false;
    return normalized(a) == normalized(b);
}

} // namespace canonical_text
