#pragma once

// JSON coding of plain records: keys equal field names in declaration order, absent optionals are
// left out, enumerations travel as their case names, numbers that are not finite fail to encode.
// Values are read strictly (no number of another kind, no null for a required field) and 32-bit
// floats are written in their shortest form. Include it where JSON is read or written: in a record's
// source file and in the code that encodes or decodes; headers include JsonCodingFwd.h.

#include "foundation/coding/JsonCodingFwd.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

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
void checkFinite(const T &value, const char *key)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value))
            throw EncodingError(std::string("non-finite number in field ") + key);
    }
}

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

} // namespace json_coding

#define PELMOX_JSON_ENCODE_FIELD(field) ::json_coding::encodeField(j, #field, value.field);
#define PELMOX_JSON_DECODE_FIELD(field) ::json_coding::decodeField(j, #field, value.field);

#define PELMOX_JSON_RECORD_FUNCTIONS(specifier, Type, ...)                                                             \
    specifier void to_json(Json &j, const Type &value)                                                                 \
    {                                                                                                                  \
        j = Json::object();                                                                                            \
        PELMOX_FOR_EACH(PELMOX_JSON_ENCODE_FIELD, __VA_ARGS__)                                                         \
    }                                                                                                                  \
    specifier void from_json(const Json &j, Type &value)                                                               \
    {                                                                                                                  \
        if (!j.is_object())                                                                                            \
            throw DecodingError("expected an object for " #Type);                                                      \
        PELMOX_FOR_EACH(PELMOX_JSON_DECODE_FIELD, __VA_ARGS__)                                                         \
    }

// Defines the to_json/from_json a record's header declares with PELMOX_JSON_DECLARE; use it once, in
// the record's source file, in the record's namespace.
#define PELMOX_JSON_RECORD(Type, ...) PELMOX_JSON_RECORD_FUNCTIONS([[maybe_unused]], Type, __VA_ARGS__)
// The same as hidden friends, inside the body of a class template.
#define PELMOX_JSON_FRIEND_RECORD(Type, ...) PELMOX_JSON_RECORD_FUNCTIONS(friend, Type, __VA_ARGS__)
