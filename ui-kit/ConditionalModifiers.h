#pragma once

// Kept for conditional building in one expression; nothing in the program uses it yet.

#include <optional>
#include <utility>

// Applies a transformation to a value only when a condition holds; the transformation is called at
// most once and only on the branch taken.
template <class V, class F>
V applyIf(bool condition, V value, F &&transform)
{
    if (condition)
        return std::forward<F>(transform)(std::move(value));
    return value;
}

template <class V, class F, class G>
V applyIfElse(bool condition, V value, F &&whenTrue, G &&whenFalse)
{
    if (condition)
        return std::forward<F>(whenTrue)(std::move(value));
    return std::forward<G>(whenFalse)(std::move(value));
}

template <class V, class T, class F>
V applyIfLet(const std::optional<T> &optional, V value, F &&transform)
{
    if (optional)
        return std::forward<F>(transform)(std::move(value), *optional);
    return value;
}
