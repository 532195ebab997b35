/*
 * Compares and hashes records field by field from one macro-supplied field list. The generated
 * operator== calls equal() on each field and stops at the first difference, while the generated
 * hashInto() passes each field to feed(). Both pick their treatment by the field's type and
 * recurse through optionals and lists; nested records go to their own operator== and hashInto().
 * hashValue(), which std::hash calls, starts a Hasher, feeds it one value and takes the finished
 * result.
 */
#pragma once

// Equality and hashing of plain records. Fields compare in declaration order: text under canonical
// equivalence, numbers numerically (+0 equals -0, NaN equals nothing), optionals by presence and
// value, lists by count and then element by element. Hashing feeds exactly what equality compares,
// so equal records always hash alike.

#include "foundation/coding/CanonicalText.h"
#include "foundation/coding/JsonCodingFwd.h"
#include "foundation/coding/Timestamp.h"
#include "foundation/coding/Uuid.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace record_equality {

// 64-bit FNV-1a over the fed bytes, finished with a MurmurHash3 mix.
class Hasher {
public:
    // Each byte is mixed in by XOR and then a multiply, so the order of feeding matters as well as
    // the bytes.
    void bytes(const void *data, std::size_t size)
    {
        const auto *p = static_cast<const unsigned char *>(data);
        for (std::size_t i = 0; i < size; ++i) {
            state_ ^= p[i];
            state_ *= 0x100000001b3ULL;
        }
    }
    void byte(std::uint8_t value) { bytes(&value, 1); }
    void integer(std::int64_t value) { bytes(&value, sizeof value); }
    void text(std::string_view value)
    {
        // The length goes first so that neighbouring texts keep their boundary: "ab", "c" feeds
        // 2ab1c, while "a", "bc" feeds 1a2bc.
        integer(static_cast<std::int64_t>(value.size()));
        bytes(value.data(), value.size());
    }

    std::size_t finish() const
    {
        std::uint64_t h = state_;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 33;
        return static_cast<std::size_t>(h);
    }

private:
    std::uint64_t state_ = 0xcbf29ce484222325ULL;
};

template <class T>
struct IsSharedPtr : std::false_type {
};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
};

template <class T>
bool equal(const T &a, const T &b)
{
    if constexpr (std::is_same_v<T, std::string>) {
        return canonical_text::equal(a, b);
    } else if constexpr (json_coding::IsOptional<T>::value) {
        // Two empty optionals are equal; the presence check ahead of it makes *b valid whenever *a
        // is.
        return a.has_value() == b.has_value() && (!a || equal(*a, *b));
    } else if constexpr (json_coding::IsVector<T>::value) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!equal(a[i], b[i]))
                return false;
        return true;
    } else {
        // Shared pointers land here and compare by address, which is why feed() hashes the address
        // and not the pointee.
        return a == b;
    }
}

template <class T>
void feed(Hasher &h, const T &value)
{
    if constexpr (std::is_same_v<T, std::string>) {
        // Normalized first, so precomposed and decomposed spellings that compare equal feed the
        // same bytes.
        h.text(canonical_text::normalized(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        h.byte(value ? 1 : 0);
    } else if constexpr (std::is_integral_v<T>) {
        h.integer(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        const double d = value == 0 ? 0.0 : static_cast<double>(value); // -0 hashes as +0
        h.integer(std::bit_cast<std::int64_t>(d));
    } else if constexpr (json_coding::NamedCases<T>) {
        // caseName() throws EncodingError for a value missing from the enumeration's table, so
        // hashing such a value fails.
        h.text(json_coding::caseName(value));
    } else if constexpr (json_coding::IsOptional<T>::value) {
        // The presence byte records which optional held the value: empty then 5 feeds 0, 1, 5,
        // while 5 then empty feeds 1, 5, 0.
        h.byte(value ? 1 : 0);
        if (value)
            feed(h, *value);
    } else if constexpr (json_coding::IsVector<T>::value) {
        // The count marks where a list ends: {1}, {2, 3} feeds 1, 1, 2, 2, 3 and {1, 2}, {3} feeds
        // 2, 1, 2, 1, 3.
        h.integer(static_cast<std::int64_t>(value.size()));
        for (const auto &element : value)
            feed(h, element);
    } else if constexpr (IsSharedPtr<T>::value) {
        h.byte(value ? 1 : 0);
        // An address means nothing in another run, so a hash that includes one must not be stored.
        if (value)
            h.integer(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(value.get())));
    } else if constexpr (std::is_same_v<T, Uuid>) {
        h.bytes(value.bytes().data(), value.bytes().size());
    } else if constexpr (std::is_same_v<T, Timestamp>) {
        h.integer(value.timePoint().time_since_epoch().count());
    } else {
        hashInto(h, value); // a record: found by argument-dependent lookup
    }
}

template <class T>
std::size_t hashValue(const T &value)
{
    Hasher h;
    feed(h, value);
    return h.finish();
}

// Limits the std::hash specialization below to types with a hashInto(), leaving types such as int
// to the standard library.
template <class T>
concept Hashable = requires(Hasher &h, const T &value)
{
    hashInto(h, value);
};

} // namespace record_equality

// Records hash through std::hash, so they can key unordered containers.
template <class T>
requires record_equality::Hashable<T>
struct std::hash<T> {
    std::size_t operator()(const T &value) const { return record_equality::hashValue(value); }
};

// Expands inside operator== and relies on its parameter names a and b; the return leaves that
// function at the first unequal field.
#define PELMOX_RECORD_EQUAL_FIELD(field)                                                                               \
    if (!::record_equality::equal(a.field, b.field))                                                                   \
        return false;
#define PELMOX_RECORD_FEED_FIELD(field) ::record_equality::feed(h, value.field);

// One field list drives both functions, so a field left out is ignored by equality and hashing
// alike.
#define PELMOX_RECORD_EQUALITY_FUNCTIONS(specifier, Type, ...)                                                         \
    specifier bool operator==(const Type &a, const Type &b)                                                            \
    {                                                                                                                  \
        PELMOX_FOR_EACH(PELMOX_RECORD_EQUAL_FIELD, __VA_ARGS__)                                                        \
        return true;                                                                                                   \
    }                                                                                                                  \
    specifier void hashInto(::record_equality::Hasher &h, const Type &value)                                           \
    {                                                                                                                  \
        PELMOX_FOR_EACH(PELMOX_RECORD_FEED_FIELD, __VA_ARGS__)                                                         \
    }

// Defines operator== and hashing over the given fields, in order; declare it beside the record's
// to_json/from_json.
#define PELMOX_RECORD_EQUALITY(Type, ...) PELMOX_RECORD_EQUALITY_FUNCTIONS(inline, Type, __VA_ARGS__)
// The same as hidden friends, inside the body of a class template.
#define PELMOX_FRIEND_RECORD_EQUALITY(Type, ...) PELMOX_RECORD_EQUALITY_FUNCTIONS(friend, Type, __VA_ARGS__)
