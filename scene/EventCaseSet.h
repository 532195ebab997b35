#pragma once

#include "scene/SpatialEventBridge.h"

#include <cstdint>
#include <initializer_list>

// A set of cases of the scene command stream: the cases one subscription serves.
class EventCaseSet {
public:
    using Case = SpatialEventBridge::Case;

    constexpr EventCaseSet(std::initializer_list<Case> cases)
    {
        for (const Case c : cases)
            bits_ |= bit(c);
    }

    constexpr bool contains(Case c) const { return (bits_ & bit(c)) != 0; }

private:
    static_assert(SpatialEventBridge::caseCount <= 64);
    static constexpr std::uint64_t bit(Case c) { return std::uint64_t(1) << static_cast<unsigned>(c); }

    std::uint64_t bits_ = 0;
};
