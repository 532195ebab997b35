/*
 * Creates, parses and prints 128-bit identifiers and ties them to JSON and hashed containers. The
 * 16 bytes are kept in the order they are printed, so parsing and printing walk them from front to
 * back. The JSON decoders share one template that turns a failed parse into an exception.
 */
#include "foundation/coding/Uuid.h"

#include <nlohmann/json.hpp>

#include <random>
#include <stdexcept>

Uuid Uuid::random()
{
    // Each thread seeds its own engine once, on first use, so calls need no lock.
    thread_local std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    std::array<std::uint8_t, 16> bytes{};
    for (int half = 0; half < 2; ++half) {
        const std::uint64_t value = engine();
        for (int i = 0; i < 8; ++i)
            bytes[half * 8 + i] = std::uint8_t(value >> (i * 8));
    }
    // Fixes the version and variant bits: the third group then starts with 4, and the fourth with
    // 8, 9, A or B.
    bytes[6] = std::uint8_t((bytes[6] & 0x0F) | 0x40);
    bytes[8] = std::uint8_t((bytes[8] & 0x3F) | 0x80);
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text)
{
    // Length 36 less four hyphens at fixed places leaves exactly 32 hex digits, so nibble / 2
    // below stays within the 16 bytes.
    if (text.size() != 36)
        return std::nullopt;
    std::array<std::uint8_t, 16> bytes{};
    int nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return std::nullopt;
            continue;
        }
        int value;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else
            return std::nullopt;
        // The high digit comes first: "4F" stores 0x40, then ORs in 0x0F.
        bytes[nibble / 2] = std::uint8_t(bytes[nibble / 2] | (nibble % 2 == 0 ? value << 4 : value));
        ++nibble;
    }
    return Uuid(bytes);
}

std::string Uuid::string() const
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // Hyphens go before bytes 4, 6, 8 and 10, which gives the 8-4-4-4-12 grouping.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out.push_back('-');
        out.push_back(digits[bytes_[i] >> 4]);
        out.push_back(digits[bytes_[i] & 0x0F]);
    }
    return out;
}

bool Uuid::isNil() const
{
    for (auto b : bytes_)
        if (b)
            return false;
    return true;
}

namespace {
template <class Json>
void decodeUuid(const Json &j, Uuid &u)
{
    const auto parsed = Uuid::parse(j.template get<std::string>());
    if (!parsed)
        throw std::invalid_argument("malformed UUID");
    u = *parsed;
}
} // namespace

void to_json(nlohmann::json &j, const Uuid &u)
{
    j = u.string();
}
void from_json(const nlohmann::json &j, Uuid &u)
{
    decodeUuid(j, u);
}
void to_json(nlohmann::ordered_json &j, const Uuid &u)
{
    j = u.string();
}
void from_json(const nlohmann::ordered_json &j, Uuid &u)
{
    decodeUuid(j, u);
}

std::size_t std::hash<Uuid>::operator()(const Uuid &u) const noexcept
{
    std::size_t h = 1469598103934665603ull;
    // XOR then multiply makes the result depend on byte order; overflow simply wraps, as size_t is
    // unsigned.
    for (auto b : u.bytes())
        h = (h ^ b) * 1099511628211ull;
    return h;
}
