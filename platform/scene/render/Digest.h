#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace scene::render {

// A 64-bit FNV-1a digest of values fed to it, to tell whether something changed between frames.
class Digest {
public:
    template <typename T>
    void add(const T &value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        addBytes(&value, sizeof(T));
    }
    void add(std::string_view text) { addBytes(text.data(), text.size()); }

    std::uint64_t value() const { return hash_; }

private:
    void addBytes(const void *data, std::size_t size)
    {
        const auto *bytes = static_cast<const unsigned char *>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= bytes[i];
            hash_ *= 1099511628211ull;
        }
    }

    std::uint64_t hash_ = 14695981039346656037ull;
};

} // namespace scene::render
