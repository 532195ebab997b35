#pragma once

// JSON coding of plain records: keys equal field names in declaration order, absent optionals are
// left out, enumerations travel as their case names, numbers that are not finite fail to encode.

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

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
            j = *value;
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
void encodeField(Json &j, const char *key, const T &value)
{
    if constexpr (IsOptional<T>::value) {
        if (value)
            encodeField(j, key, *value);
    } else {
        checkFinite(value, key);
        Json encoded = value;
        j[key] = std::move(encoded);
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
            value = it->template get<typename T::value_type>();
    } else {
        if (it == j.end())
            throw DecodingError(std::string("missing key \"") + key + "\"");
        value = it->template get<T>();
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
    Json j = value;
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

// Defines to_json/from_json for a record; declare it in the record's namespace.
#define PELMOX_JSON_RECORD(Type, ...)                                                                   \
    inline void to_json(Json &j, const Type &value)                                                    \
    {                                                                                                  \
        j = Json::object();                                                                            \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(PELMOX_JSON_ENCODE_FIELD, __VA_ARGS__))               \
    }                                                                                                  \
    inline void from_json(const Json &j, Type &value)                                                  \
    {                                                                                                  \
        if (!j.is_object())                                                                            \
            throw DecodingError("expected an object for " #Type);                                      \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(PELMOX_JSON_DECODE_FIELD, __VA_ARGS__))               \
    }

// Defines to_json/from_json for an enumeration that travels as its case names; an unknown name fails.
#define PELMOX_JSON_ENUM(Type, ...)                                                                     \
    inline const std::pair<Type, const char *> *pelmoxJsonEnumTable(Type *, std::size_t &count)        \
    {                                                                                                  \
        static const std::pair<Type, const char *> table[] = __VA_ARGS__;                              \
        count = std::size(table);                                                                      \
        return table;                                                                                  \
    }                                                                                                  \
    inline void to_json(Json &j, const Type &value)                                                    \
    {                                                                                                  \
        std::size_t count = 0;                                                                         \
        const auto *table = pelmoxJsonEnumTable(static_cast<Type *>(nullptr), count);                  \
        for (std::size_t i = 0; i < count; ++i)                                                        \
            if (table[i].first == value) {                                                             \
                j = table[i].second;                                                                   \
                return;                                                                                \
            }                                                                                          \
        throw EncodingError("unknown case of " #Type);                                                 \
    }                                                                                                  \
    inline void from_json(const Json &j, Type &value)                                                  \
    {                                                                                                  \
        if (!j.is_string())                                                                            \
            throw DecodingError("expected a case name of " #Type);                                     \
        const auto &name = j.get_ref<const std::string &>();                                           \
        std::size_t count = 0;                                                                         \
        const auto *table = pelmoxJsonEnumTable(static_cast<Type *>(nullptr), count);                  \
        for (std::size_t i = 0; i < count; ++i)                                                        \
            if (name == table[i].second) {                                                             \
                value = table[i].first;                                                                \
                return;                                                                                \
            }                                                                                          \
        throw DecodingError("unknown case of " #Type);                                                  \
    }
