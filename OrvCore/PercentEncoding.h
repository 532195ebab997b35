#pragma once

#include <QString>

#include <bitset>
#include <string_view>

// The ASCII characters a percent-encoded path segment keeps as they are.
class KeptCharacters {
public:
    // ASCII letters and digits.
    static KeptCharacters alphanumerics();
    // This set plus the given ASCII characters.
    KeptCharacters with(std::string_view extra) const;

    bool contains(unsigned char byte) const { return byte < 128 && set_.test(byte); }

private:
    std::bitset<128> set_;
};

// One path segment: the kept characters as they are, every other byte of the UTF-8 form as "%XX"
// with upper-case hexadecimal digits. Nothing is removed or normalised.
QString percentEncodedSegment(const QString &text, const KeptCharacters &kept);
