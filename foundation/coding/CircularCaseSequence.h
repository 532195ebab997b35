#pragma once

#include "foundation/coding/RecordUtilities.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>

// Cyclic stepping over the cases of an enumeration. A type opts in by specialising CaseList with a
// constexpr array `all` of its cases in declaration order.
template <class E>
struct CaseList;

template <class E>
E offset(E value, long long n)
{
    const auto &cases = CaseList<E>::all;
    const auto it = std::find(cases.begin(), cases.end(), value);
    assert(it != cases.end());
    const long long count = static_cast<long long>(cases.size());
    const long long position = positiveModulo(static_cast<long long>(it - cases.begin()) + n, count);
    return cases[static_cast<std::size_t>(position)];
}

template <class E>
E advance(E &value, long long n)
{
    value = offset(value, n);
    return value;
}

template <class E>
E next(E &value)
{
    return advance(value, 1);
}

template <class E>
E previous(E &value)
{
    return advance(value, -1);
}
