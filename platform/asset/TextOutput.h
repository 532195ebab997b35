/*
 * Collects text in one string through chained calls, each returning the same object. The numeric
 * overloads share append(), which formats with std::to_chars and so does not depend on the locale.
 */
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace asset {

// Appends text and numbers to a growing buffer; numbers in their shortest form that reads back exactly.
class TextOutput {
public:
    TextOutput &operator<<(std::string_view text)
    {
        text_ += text;
        return *this;
    }
    TextOutput &operator<<(char c)
    {
        text_ += c;
        return *this;
    }
    TextOutput &operator<<(float value) { return append(value); }
    TextOutput &operator<<(int value) { return append(value); }
    TextOutput &operator<<(std::uint32_t value) { return append(value); }
    TextOutput &operator<<(std::size_t value) { return append(value); }

    // Numbers separated by `separator`.
    template <std::size_t N>
    TextOutput &list(const std::array<float, N> &values, std::string_view separator = " ")
    {
        // The separator goes before each element except the first, so none trails; an empty array
        // appends nothing.
        for (std::size_t i = 0; i < N; ++i)
            (i ? *this << separator : *this) << values[i];
        return *this;
    }

    const std::string &text() const { return text_; }

private:
    template <typename T>
    TextOutput &append(T value)
    {
        // Room enough for the longest value, a 64-bit integer of 20 digits. to_chars writes no
        // terminating NUL, hence the end pointer.
        char buffer[32];
        text_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
        return *this;
    }

    std::string text_;
};

} // namespace asset
