#pragma once

#include <array>

// The spacing scale in points; its hundredth part is the matching scale of opacities.
enum class Fibonacci { xxxSmall, xxSmall, xSmall, small, medium, large, xLarge, xxLarge, xxxLarge };

constexpr double rawValue(Fibonacci f)
{
    constexpr std::array<double, 9> values{2, 3, 6, 9, 15, 24, 39, 63, 102};
    return values[static_cast<std::size_t>(f)];
}

// Not clamped: xxxLarge gives 1.02.
constexpr double opacity(Fibonacci f)
{
    return rawValue(f) / 100.0;
}

// Letter spacing in points.
enum class KerningLevel { narrow, regular, wide };

constexpr double rawValue(KerningLevel k)
{
    constexpr std::array<double, 3> values{-0.24, 0, 0.24};
    return values[static_cast<std::size_t>(k)];
}
