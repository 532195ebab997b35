#pragma once

// Kept for records that carry a run-time field they never code; nothing in the program uses it yet.

#include "foundation/coding/JsonCodingFwd.h"

#include <optional>

// A field a record carries at run time but never codes; equality ignores it.
template <class T>
struct NonCodable {
    std::optional<T> value;

    friend bool operator==(const NonCodable &, const NonCodable &) { return true; }
};

namespace json_coding {
// A record leaves a NonCodable field out of its JSON and decodes it as empty.
template <class T>
void encodeField(Json &, const char *, const NonCodable<T> &)
{
}
template <class T>
void decodeField(const Json &, const char *, NonCodable<T> &value)
{
    value.value.reset();
}
} // namespace json_coding
