// SPDX-License-Identifier: MIT
#pragma once

// Exact conversions of stored settings values to the type a setting is read as: to an integer
// type only a whole number within its range, to a Boolean only a Boolean or the number 0 or 1,
// to a real any number a double holds exactly; other kinds only to themselves. Any thread.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/settings/setting_value.h"

namespace gm::foundation {

template <class T>
std::optional<T> convertExactly(const platform::SettingValue& value);

template <>
std::optional<std::int64_t> convertExactly(const platform::SettingValue& value);
template <>
std::optional<std::uint64_t> convertExactly(const platform::SettingValue& value);
template <>
std::optional<double> convertExactly(const platform::SettingValue& value);
template <>
std::optional<bool> convertExactly(const platform::SettingValue& value);

// Strings, blobs, lists and maps convert only from their own kind.
template <class T>
std::optional<T> convertExactly(const platform::SettingValue& value) {
    if (const T* v = value.as<T>()) return *v;
    return std::nullopt;
}

}  // namespace gm::foundation
