// SPDX-License-Identifier: MIT
#pragma once

// Arithmetic that clamps at the ends of its range instead of wrapping or stopping the program.
// Priorities, flags, memory costs and pixel counts go through these. Pure functions; any thread.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace gm::imaging {

// A real number as a signed 64-bit integer, truncated toward zero; NaN gives 0 and values
// beyond the range give its nearest end.
inline std::int64_t clampToInt64(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable; anything at or above it is out of range.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

inline std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::uint64_t>::max() : sum;
}

inline std::uint64_t saturatingSub(std::uint64_t a, std::uint64_t b) {
    return a > b ? a - b : 0;
}

inline std::uint64_t saturatingMul(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::uint64_t>::max()
                                                  : product;
}

// The priority of loading a picture ahead of need: ten times its cache priority, and at least 10.
inline std::uint64_t preloadPriority(std::uint64_t cachePriority) {
    return std::max<std::uint64_t>(10, saturatingMul(cachePriority, 10));
}

inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
}

inline std::int64_t saturatingMul(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min()
                              : std::numeric_limits<std::int64_t>::max();
}

}  // namespace gm::imaging
