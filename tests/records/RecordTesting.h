#pragma once

// Helpers for record tests: decode JSON text, encode it back, list an encoded object's keys; shared fixtures.

#include "foundation/coding/JsonCoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

template <class T>
T decoded(std::string_view json)
{
    return json_coding::decode<T>(json);
}

// Decodes the text and encodes the record again, compactly.
template <class T>
std::string reencoded(std::string_view json)
{
    return json_coding::encodeString(decoded<T>(json));
}

template <class T>
std::vector<std::string> encodedKeys(const T &value)
{
    std::vector<std::string> keys;
    const Json encoded = json_coding::encode(value);
    for (const auto &[key, inner] : encoded.items())
        keys.push_back(key);
    return keys;
}

using Keys = std::vector<std::string>;

// A business as records embed it.
inline constexpr const char *businessMicroJson =
    R"({"id":"6B1F3C2A-8D4E-4F7A-9B21-3C5D7E9F1A2B","displayName":"Halden & Roe"})";

// The message of the exception that decoding the text throws; empty when it decodes.
template <class T>
std::string decodingFailure(std::string_view json)
{
    try {
        (void)decoded<T>(json);
    } catch (const std::exception &error) {
        return error.what();
    }
    return {};
}

template <class T>
void expectHashesAlike(const T &a, const T &b)
{
    EXPECT_TRUE(a == b);
    EXPECT_EQ(std::hash<T>()(a), std::hash<T>()(b));
}
