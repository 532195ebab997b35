#pragma once

// What a record's header needs of JSON coding, without the JSON library itself: the Json type
// (declared only), the coding errors, enumerations that travel as their case names, and the macro
// that declares a record's coding. The record's source file defines it with PELMOX_JSON_RECORD
// (JsonCoding.h), so the coding templates are instantiated once, not in every includer.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <iterator>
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

namespace json_coding {

template <class T>
struct IsOptional : std::false_type {
};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
};

template <class T>
struct IsVector : std::false_type {
};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
};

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
concept NamedCases = std::is_enum_v<E> && requires(std::size_t &count)
{
    pelmoxJsonEnumTable(static_cast<E *>(nullptr), count);
};

// A type with JSON coding: encodable and decodable.
template <class T>
concept Codable = requires(const T &value, T &target, Json &j, const Json &source)
{
    to_json(j, value);
    from_json(source, target);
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

// Decodes a record from JSON text and encodes one as text (defined in JsonCoding.h, which the code
// that instantiates them includes).
template <class T>
T decode(std::string_view text);
template <class T>
std::string encodeString(const T &value);

// The coding of enumerations and empty values, shared by every type declared with the macros below.
void writeCaseName(Json &j, const char *name);
// The text of a case name; throws DecodingError naming the type when j is not a string.
const std::string &readCaseName(const Json &j, const char *typeName);
void writeEmptyObject(Json &j);

} // namespace json_coding

// PELMOX_FOR_EACH(macro, a, b, ...) expands to macro(a) macro(b) ...
#define PELMOX_PARENS ()
#define PELMOX_EXPAND(...) PELMOX_EXPAND3(PELMOX_EXPAND3(PELMOX_EXPAND3(PELMOX_EXPAND3(__VA_ARGS__))))
#define PELMOX_EXPAND3(...) PELMOX_EXPAND2(PELMOX_EXPAND2(PELMOX_EXPAND2(PELMOX_EXPAND2(__VA_ARGS__))))
#define PELMOX_EXPAND2(...) PELMOX_EXPAND1(PELMOX_EXPAND1(PELMOX_EXPAND1(PELMOX_EXPAND1(__VA_ARGS__))))
#define PELMOX_EXPAND1(...) __VA_ARGS__
#define PELMOX_FOR_EACH(macro, ...) __VA_OPT__(PELMOX_EXPAND(PELMOX_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define PELMOX_FOR_EACH_STEP(macro, first, ...)                                                                        \
    macro(first) __VA_OPT__(PELMOX_FOR_EACH_AGAIN PELMOX_PARENS(macro, __VA_ARGS__))
#define PELMOX_FOR_EACH_AGAIN() PELMOX_FOR_EACH_STEP

// Declares to_json/from_json of a record; declare it in the record's namespace and define it in the
// record's source file with PELMOX_JSON_RECORD.
#define PELMOX_JSON_DECLARE(Type)                                                                                      \
    void to_json(Json &j, const Type &value);                                                                          \
    void from_json(const Json &j, Type &value);

// Defines to_json/from_json for a value that has no fields: it encodes as {} and decodes from any JSON.
#define PELMOX_JSON_EMPTY(Type)                                                                                        \
    inline void to_json(Json &j, const Type &)                                                                         \
    {                                                                                                                  \
        ::json_coding::writeEmptyObject(j);                                                                            \
    }                                                                                                                  \
    inline void from_json(const Json &, Type &) {}

// Defines to_json/from_json for an enumeration that travels as its case names; an unknown name fails.
#define PELMOX_JSON_ENUM(Type, ...)                                                                                    \
    inline const std::pair<Type, const char *> *pelmoxJsonEnumTable(Type *, std::size_t &count)                        \
    {                                                                                                                  \
        static const std::pair<Type, const char *> table[] = __VA_ARGS__;                                              \
        count = std::size(table);                                                                                      \
        return table;                                                                                                  \
    }                                                                                                                  \
    inline void to_json(Json &j, const Type &value)                                                                    \
    {                                                                                                                  \
        ::json_coding::writeCaseName(j, ::json_coding::caseName(value));                                               \
    }                                                                                                                  \
    inline void from_json(const Json &j, Type &value)                                                                  \
    {                                                                                                                  \
        const auto named = ::json_coding::caseNamed<Type>(::json_coding::readCaseName(j, #Type));                      \
        if (!named)                                                                                                    \
            throw DecodingError("unknown case of " #Type);                                                             \
        value = *named;                                                                                                \
    }
