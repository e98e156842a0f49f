// SPDX-License-Identifier: MIT
#include "foundation/setting_conversion.h"

#include <cmath>

namespace gm::foundation {
namespace {

// 2^63 and 2^64, both exact as doubles. They serve as exclusive upper bounds: INT64_MAX and
// UINT64_MAX have no exact double and would round up to these very values.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

// An infinity equals its own trunc, so only the finite test keeps it from passing as whole.
bool isWhole(double v) {
    return std::isfinite(v) && std::trunc(v) == v;
}

}  // namespace

template <>
std::optional<std::int64_t> convertExactly(const platform::SettingValue& value) {
    if (const auto* i = value.as<std::int64_t>()) return *i;
    if (const auto* u = value.as<std::uint64_t>()) {
        // A larger value fails both this test and the double branch, so it gives nothing.
        if (*u <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(*u);
    }
    if (const auto* d = value.as<double>()) {
        // The range is tested before the cast, which is undefined for a double that doesn't fit.
        // -2^63 is INT64_MIN itself and passes; 2^63 and 2.5 don't.
        if (isWhole(*d) && *d >= -kTwo63 && *d < kTwo63) return static_cast<std::int64_t>(*d);
    }
    return std::nullopt;
}

template <>
std::optional<std::uint64_t> convertExactly(const platform::SettingValue& value) {
    if (const auto* u = value.as<std::uint64_t>()) return *u;
    if (const auto* i = value.as<std::int64_t>()) {
        if (*i >= 0) return static_cast<std::uint64_t>(*i);
    }
    if (const auto* d = value.as<double>()) {
        // Negative zero compares equal to 0, so it passes and gives 0.
        if (isWhole(*d) && *d >= 0 && *d < kTwo64) return static_cast<std::uint64_t>(*d);
    }
    return std::nullopt;
}

// A 64-bit integer converts when the double holding it converts back to the same integer.
template <>
std::optional<double> convertExactly(const platform::SettingValue& value) {
    if (const auto* d = value.as<double>()) return *d;
    if (const auto* i = value.as<std::int64_t>()) {
        const double d = static_cast<double>(*i);
        // 2^53 + 1 rounds to 2^53 on the way to double, fails the comparison and gives nothing.
        // INT64_MAX rounds up to 2^63, so the bound has to come before the cast back.
        if (d < kTwo63 && static_cast<std::int64_t>(d) == *i) return d;
    }
    if (const auto* u = value.as<std::uint64_t>()) {
        const double d = static_cast<double>(*u);
        if (d < kTwo64 && static_cast<std::uint64_t>(d) == *u) return d;
    }
    return std::nullopt;
}

template <>
std::optional<bool> convertExactly(const platform::SettingValue& value) {
    if (const auto* b = value.as<bool>()) return *b;
    // Going through double accepts 0 and 1 from either integer kind as well as 0.0 and 1.0; 2 or
    // 0.5 gives nothing.
    if (const auto d = convertExactly<double>(value)) {
        if (*d == 0 || *d == 1) return *d == 1;
    }
    return std::nullopt;
}

}  // namespace gm::foundation
