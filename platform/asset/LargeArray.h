#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

namespace asset {

// Asks the system to back the whole 2 MiB pages inside [data, data + bytes) with huge pages when they
// are first touched, so that filling a large fresh array takes one page fault per 2 MiB instead of 512.
// Only advice: nothing happens where the system has no huge pages, or the range holds none whole.
void adviseHugePages(const void *data, std::size_t bytes);

// Writes zeros over [data, data + bytes) of fresh storage from the asset workers at once, so that the
// pages' first touch (which costs far more than the write, most of all on a virtual machine) is shared
// out rather than made by one thread. A range under a mebibyte, or one given from inside a parallelFor
// task, is left to its first writer.
void touchPagesInParallel(void *data, std::size_t bytes);

// Resizes array to count entries (count of value), having advised and touched its new storage as
// above. Many arrays are best resized from a parallelFor, one per task.
template <typename T>
void resizeLarge(std::vector<T> &array, std::size_t count, const T &value = T())
{
    static_assert(std::is_trivially_copyable_v<T>, "the storage is written before its entries are made");
    if (count > array.capacity()) {
        std::vector<T> larger;
        larger.reserve(count);
        adviseHugePages(larger.data(), count * sizeof(T));
        touchPagesInParallel(larger.data(), count * sizeof(T));
        larger.assign(array.begin(), array.end());
        array.swap(larger);
    }
    array.resize(count, value);
}

} // namespace asset
