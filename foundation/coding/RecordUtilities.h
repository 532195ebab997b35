#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// The bytes parsed as JSON (an object or an array at the top) and written again indented.
std::optional<std::string> prettyPrintedJSON(std::string_view json);

// The remainder of a / n, raised by n when negative.
template <class I>
I positiveModulo(I a, I n)
{
    static_assert(std::is_integral_v<I>);
    const I r = a % n;
    if constexpr (std::is_signed_v<I>)
        return r < 0 ? I(r + n) : r;
    else
        return r;
}

// Optional accessors that bind form fields to optional record fields.
inline std::string orEmpty(const std::optional<std::string> &value)
{
    return value.value_or(std::string());
}
// An empty text stores an absent value.
inline void setOrEmpty(std::optional<std::string> &field, std::string text)
{
    if (text.empty())
        field.reset();
    else
        field = std::move(text);
}
template <class N>
N orZero(const std::optional<N> &value)
{
    return value.value_or(N(0));
}
inline bool orFalse(const std::optional<bool> &value)
{
    return value.value_or(false);
}
