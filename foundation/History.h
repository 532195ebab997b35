#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Every value a piece of UI state has held, with the position of the current one. Assigning pushes
// and drops the forward entries; goBack/goForward only move the position.
template <class T>
class History {
public:
    explicit History(T initial) { values.push_back(std::move(initial)); }

    const T &value() const
    {
        assert(index >= 0 && index < std::int64_t(values.size()));
        return values[std::size_t(index)];
    }

    void push(T v)
    {
        values.resize(std::size_t(index) + 1);
        values.push_back(std::move(v));
        ++index;
        if (limit_ && values.size() > limit_) {
            const auto excess = values.size() - limit_;
            values.erase(values.begin(), values.begin() + std::ptrdiff_t(excess));
            index -= std::int64_t(excess);
        }
    }

    // Keeps at most limit entries, forgetting the oldest first; 0 keeps every entry.
    void setLimit(std::size_t limit)
    {
        limit_ = limit;
        if (limit_ && values.size() > limit_) {
            const auto excess = std::min(values.size() - limit_, std::size_t(index));
            values.erase(values.begin(), values.begin() + std::ptrdiff_t(excess));
            index -= std::int64_t(excess);
        }
    }

    History &operator=(T v)
    {
        push(std::move(v));
        return *this;
    }

    // Copies the current value, lets change alter the copy, and pushes the result.
    template <class F>
    void modify(F &&change)
    {
        T copy = value();
        try {
            change(copy);
        } catch (...) {
            push(std::move(copy));
            throw;
        }
        push(std::move(copy));
    }

    bool canGoBack() const { return index > 0; }
    bool canGoForward() const { return index < std::int64_t(values.size()) - 1; }

    bool goBack()
    {
        if (!canGoBack())
            return false;
        --index;
        return true;
    }

    bool goForward()
    {
        if (!canGoForward())
            return false;
        ++index;
        return true;
    }

    void resetToCurrent()
    {
        T current = value();
        values.clear();
        values.push_back(std::move(current));
        index = 0;
    }

    std::int64_t index = 0;
    std::vector<T> values;

private:
    std::size_t limit_ = 0;
};
