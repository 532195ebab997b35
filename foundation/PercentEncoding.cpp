/*
 * Percent-encodes text as a path segment. A set of kept characters starts from one of the
 * factories and can be widened into a new copy; the encoder then asks it about each code point and
 * writes either the character or its escaped bytes.
 */
#include "foundation/PercentEncoding.h"

#include <QList>

KeptCharacters KeptCharacters::alphanumerics()
{
    KeptCharacters kept;
    for (unsigned char c = 0; c < 128; ++c)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            kept.set_.set(c);
    return kept;
}

KeptCharacters KeptCharacters::unicodeAlphanumerics()
{
    KeptCharacters kept = alphanumerics();
    kept.unicodeAlphanumerics_ = true;
    return kept;
}

bool KeptCharacters::keeps(char32_t codePoint) const
{
    // ASCII is decided by the bitset alone, so punctuation is kept only if it was added. The bound
    // also matters because test throws for positions past the set.
    if (codePoint < 128)
        return set_.test(codePoint);
    if (!unicodeAlphanumerics_)
        return false;
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

KeptCharacters KeptCharacters::with(std::string_view extra) const
{
    KeptCharacters kept = *this;
    for (char c : extra)
        if (static_cast<unsigned char>(c) < 128)
            kept.set_.set(static_cast<unsigned char>(c));
    return kept;
}

QString percentEncodedSegment(const QString &text, const KeptCharacters &kept)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    QString encoded;
    encoded.reserve(text.size() * 3);
    // Going by code points keeps surrogate pairs together, so their UTF-8 form is valid. An unkept
    // "é" has the bytes C3 A9 and becomes "%C3%A9".
    for (const char32_t codePoint : text.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        if (kept.keeps(codePoint)) {
            encoded += character;
            continue;
        }
        for (const char c : character.toUtf8()) {
            const auto byte = static_cast<unsigned char>(c);
            encoded += QLatin1Char('%');
            encoded += QLatin1Char(digits[byte >> 4]);
            encoded += QLatin1Char(digits[byte & 0xF]);
        }
    }
    return encoded;
}
