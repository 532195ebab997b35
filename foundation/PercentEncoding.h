#pragma once

#include <QString>

#include <bitset>
#include <string_view>

// The characters a percent-encoded path segment keeps as they are.
class KeptCharacters {
public:
    // ASCII letters and digits.
    static KeptCharacters alphanumerics();
    // Every Unicode letter, mark and number (ASCII letters and digits among them).
    static KeptCharacters unicodeAlphanumerics();
    // This set plus the given ASCII characters.
    KeptCharacters with(std::string_view extra) const;

    bool contains(unsigned char byte) const { return byte < 128 && set_.test(byte); }
    bool keeps(char32_t codePoint) const;

private:
    std::bitset<128> set_;
    bool unicodeAlphanumerics_ = false;
};

// One path segment: the kept characters as they are, every byte of the UTF-8 form of every other
// character as "%XX" with upper-case hexadecimal digits. Nothing is removed or normalised.
QString percentEncodedSegment(const QString &text, const KeptCharacters &kept);
