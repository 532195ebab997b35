/*
 * A 16-byte value type that can be compared, hashed and stored in JSON.
 */
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A 128-bit identifier, written upper-case in the 8-4-4-4-12 form and read in either case.
class Uuid {
public:
    Uuid() = default; // the nil UUID
    explicit Uuid(const std::array<std::uint8_t, 16> &bytes) : bytes_(bytes) {}

    static Uuid random(); // version 4
    static std::optional<Uuid> parse(std::string_view text);

    std::string string() const;
    const std::array<std::uint8_t, 16> &bytes() const { return bytes_; }
    bool isNil() const;

    // Compares bytes from the first on, which is also the order of the printed text.
    auto operator<=>(const Uuid &) const = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

// nlohmann finds these by argument-dependent lookup; json and ordered_json are distinct types, so
// each needs its own pair.
void to_json(nlohmann::json &j, const Uuid &u);
void from_json(const nlohmann::json &j, Uuid &u);
void to_json(nlohmann::ordered_json &j, const Uuid &u);
void from_json(const nlohmann::ordered_json &j, Uuid &u);

template <>
struct std::hash<Uuid> {
    std::size_t operator()(const Uuid &u) const noexcept;
};
