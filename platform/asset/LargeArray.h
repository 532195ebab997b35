#pragma once

#include <cstddef>
#include <vector>

namespace asset {

// Asks the system to back the whole 2 MiB pages inside [data, data + bytes) with huge pages when they
// are first touched, so that filling a large fresh array takes one page fault per 2 MiB instead of 512.
// Only advice: nothing happens where the system has no huge pages, or for less than a few of them.
void adviseHugePages(const void *data, std::size_t bytes);

// Resizes array to count entries (count of value), having advised its new storage as above.
template <typename T>
void resizeLarge(std::vector<T> &array, std::size_t count, const T &value = T())
{
    if (count > array.capacity()) {
        std::vector<T> larger;
        larger.reserve(count);
        adviseHugePages(larger.data(), count * sizeof(T));
        larger.assign(array.begin(), array.end());
        array.swap(larger);
    }
    array.resize(count, value);
}

} // namespace asset
