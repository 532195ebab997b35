#pragma once

// JSON coding of plain records: keys equal field names in declaration order, absent optionals are
// left out, enumerations travel as their case names, numbers that are not finite fail to encode.
// Values are read strictly (no number of another kind, no null for a required field) and 32-bit
// floats are written in their shortest form.

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

using Json = nlohmann::ordered_json;

struct EncodingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct DecodingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

NLOHMANN_JSON_NAMESPACE_BEGIN
template <typename T>
struct adl_serializer<std::optional<T>> {
    template <class J>
    static void to_json(J &j, const std::optional<T> &value)
    {
        if (value)
            J::template json_serializer<T, void>::to_json(j, *value);
        else
            j = nullptr;
    }
    template <class J>
    static void from_json(const J &j, std::optional<T> &value)
    {
        if (j.is_null())
            value.reset();
        else
            value = j.template get<T>();
    }
};
NLOHMANN_JSON_NAMESPACE_END

namespace json_coding {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
void checkFinite(const T &value, const char *key)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value))
            throw EncodingError(std::string("non-finite number in field ") + key);
    }
}

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// A 32-bit float written in its shortest form: 0.1f travels as 0.1, not as 0.10000000149011612.
inline double shortestDouble(float value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

// The JSON of a value. Not Json(value): a to_json that throws inside that constructor leaks what it
// had built, as the half-made value is never destroyed.
template <class T>
Json toJson(const T &value)
{
    Json j;
    Json::json_serializer<T, void>::to_json(j, value);
    return j;
}

template <class T>
Json encodeValue(const T &value, const char *key)
{
    if constexpr (std::is_same_v<T, float>) {
        checkFinite(value, key);
        return shortestDouble(value);
    } else if constexpr (IsVector<T>::value) {
        Json list = Json::array();
        for (const auto &element : value)
            list.push_back(encodeValue(element, key));
        return list;
    } else {
        checkFinite(value, key);
        return toJson(value);
    }
}

// Reads a value strictly: numbers of the wrong kind (a fraction for an integer, a boolean for a
// number) fail instead of being converted.
template <class T>
T decodeValue(const Json &j, const char *key)
{
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean())
            throw DecodingError(std::string("expected a boolean for \"") + key + "\"");
        return j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer())
            throw DecodingError(std::string("expected an integer for \"") + key + "\"");
        const bool inRange = j.is_number_unsigned() ? std::in_range<T>(j.get<std::uint64_t>())
                                                    : std::in_range<T>(j.get<std::int64_t>());
        if (!inRange)
            throw DecodingError(std::string("integer out of range for \"") + key + "\"");
        return j.get<T>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number())
            throw DecodingError(std::string("expected a number for \"") + key + "\"");
        const T value = static_cast<T>(j.get<double>());
        if (!std::isfinite(value))
            throw DecodingError(std::string("number out of range for \"") + key + "\"");
        return value;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array())
            throw DecodingError(std::string("expected an array for \"") + key + "\"");
        T list;
        list.reserve(j.size());
        for (const auto &element : j)
            list.push_back(decodeValue<typename T::value_type>(element, key));
        return list;
    } else {
        return j.template get<T>();
    }
}

template <class T>
void encodeField(Json &j, const char *key, const T &value)
{
    if constexpr (IsOptional<T>::value) {
        if (value)
            encodeField(j, key, *value);
    } else {
        j[key] = encodeValue(value, key);
    }
}

template <class T>
void decodeField(const Json &j, const char *key, T &value)
{
    const auto it = j.find(key);
    if constexpr (IsOptional<T>::value) {
        if (it == j.end() || it->is_null())
            value.reset();
        else
            value = decodeValue<typename T::value_type>(*it, key);
    } else {
        if (it == j.end())
            throw DecodingError(std::string("missing key \"") + key + "\"");
        if (it->is_null())
            throw DecodingError(std::string("null value for key \"") + key + "\"");
        value = decodeValue<T>(*it, key);
    }
}

inline void requireFinite(const Json &j)
{
    if (j.is_number_float() && !std::isfinite(j.get<double>()))
        throw EncodingError("non-finite number");
    if (j.is_structured())
        for (const auto &child : j)
            requireFinite(child);
}

// Encodes a record; throws EncodingError for non-finite numbers anywhere in it.
template <class T>
Json encode(const T &value)
{
    Json j = toJson(value);
    requireFinite(j);
    return j;
}

template <class T>
std::string encodeString(const T &value)
{
    return encode(value).dump();
}

// Decodes a record from JSON text; throws (DecodingError, std::exception) on any mismatch.
template <class T>
T decode(std::string_view text)
{
    return Json::parse(text).template get<T>();
}

// The case name of an enumeration declared with PELMOX_JSON_ENUM, and the case of a name (exact match).
template <class E>
const char *caseName(E value)
{
    std::size_t count = 0;
    const auto *table = pelmoxJsonEnumTable(static_cast<E *>(nullptr), count);
    for (std::size_t i = 0; i < count; ++i)
        if (table[i].first == value)
            return table[i].second;
    throw EncodingError("unknown case");
}

template <class E>
std::optional<E> caseNamed(std::string_view name)
{
    std::size_t count = 0;
    const auto *table = pelmoxJsonEnumTable(static_cast<E *>(nullptr), count);
    for (std::size_t i = 0; i < count; ++i)
        if (name == table[i].second)
            return table[i].first;
    return std::nullopt;
}

template <class E>
concept NamedCases = std::is_enum_v<E> && requires(std::size_t &count) {
    pelmoxJsonEnumTable(static_cast<E *>(nullptr), count);
};

// A type with JSON coding: encodable and decodable.
template <class T>
concept Codable = requires(const T &value, const Json &j) {
    { Json(value) };
    { j.template get<T>() } -> std::same_as<T>;
};

// Every case of an enumeration declared with PELMOX_JSON_ENUM, in declaration order.
template <NamedCases E>
std::vector<E> allCases()
{
    std::size_t count = 0;
    const auto *table = pelmoxJsonEnumTable(static_cast<E *>(nullptr), count);
    std::vector<E> cases;
    for (std::size_t i = 0; i < count; ++i)
        cases.push_back(table[i].first);
    return cases;
}

} // namespace json_coding

#define PELMOX_JSON_ENCODE_FIELD(field) ::json_coding::encodeField(j, #field, value.field);
#define PELMOX_JSON_DECODE_FIELD(field) ::json_coding::decodeField(j, #field, value.field);

#define PELMOX_JSON_RECORD_FUNCTIONS(specifier, Type, ...)                                              \
    specifier void to_json(Json &j, const Type &value)                                                 \
    {                                                                                                  \
        j = Json::object();                                                                            \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(PELMOX_JSON_ENCODE_FIELD, __VA_ARGS__))               \
    }                                                                                                  \
    specifier void from_json(const Json &j, Type &value)                                               \
    {                                                                                                  \
        if (!j.is_object())                                                                            \
            throw DecodingError("expected an object for " #Type);                                      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(PELMOX_JSON_DECODE_FIELD, __VA_ARGS__))               \
    }

// Defines to_json/from_json for a record; declare it in the record's namespace.
#define PELMOX_JSON_RECORD(Type, ...) PELMOX_JSON_RECORD_FUNCTIONS(inline, Type, __VA_ARGS__)
// The same as hidden friends, inside the body of a class template.
#define PELMOX_JSON_FRIEND_RECORD(Type, ...) PELMOX_JSON_RECORD_FUNCTIONS(friend, Type, __VA_ARGS__)

// Defines to_json/from_json for a value that has no fields: it encodes as {} and decodes from any JSON.
#define PELMOX_JSON_EMPTY(Type)                                                                         \
    inline void to_json(Json &j, const Type &) { j = Json::object(); }                                 \
    inline void from_json(const Json &, Type &) {}

// Defines to_json/from_json for an enumeration that travels as its case names; an unknown name fails.
#define PELMOX_JSON_ENUM(Type, ...)                                                                     \
    inline const std::pair<Type, const char *> *pelmoxJsonEnumTable(Type *, std::size_t &count)        \
    {                                                                                                  \
        static const std::pair<Type, const char *> table[] = __VA_ARGS__;                              \
        count = std::size(table);                                                                      \
        return table;                                                                                  \
    }                                                                                                  \
    inline void to_json(Json &j, const Type &value) { j = ::json_coding::caseName(value); }            \
    inline void from_json(const Json &j, Type &value)                                                  \
    {                                                                                                  \
        if (!j.is_string())                                                                            \
            throw DecodingError("expected a case name of " #Type);                                     \
        const auto named = ::json_coding::caseNamed<Type>(j.get_ref<const std::string &>());            \
        if (!named)                                                                                    \
            throw DecodingError("unknown case of " #Type);                                             \
        value = *named;                                                                                \
    }
