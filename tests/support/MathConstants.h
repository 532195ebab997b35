/*
 * Gives float code pi without a conversion from double.
 */
#pragma once

#include <numbers>

inline constexpr float pi = std::numbers::pi_v<float>;
