// SPDX-License-Identifier: MIT
#pragma once

// One value of the settings store: a Boolean, a signed or unsigned 64-bit integer, a real, a
// string, a byte blob, a list or a string-keyed map of values. Each keeps its kind through a
// save and a load. An element of a stored list that could not be read is kept as an opaque
// `SettingUnreadable`, so that a list written back with it loses nothing. Value type: any
// thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace gm::platform {

struct SettingValue;
// An element of a stored list that the store could not read, as the file spells it (compact
// JSON): no reader takes it for a value, and a save writes it back as it stood.
struct SettingUnreadable {
    std::string json;
    friend bool operator==(const SettingUnreadable&, const SettingUnreadable&) = default;
};
using SettingBytes = std::vector<std::uint8_t>;
using SettingList = std::vector<SettingValue>;
using SettingMap = std::map<std::string, SettingValue>;

struct SettingValue {
    using Variant = std::variant<bool, std::int64_t, std::uint64_t, double, std::string,
                                 SettingBytes, SettingList, SettingMap, SettingUnreadable>;
    Variant value;

    SettingValue() : value(false) {}
    SettingValue(bool v) : value(v) {}
    SettingValue(int v) : value(std::int64_t{v}) {}
    SettingValue(std::int64_t v) : value(v) {}
    SettingValue(std::uint64_t v) : value(v) {}
    SettingValue(double v) : value(v) {}
    SettingValue(const char* v) : value(std::string(v)) {}
    SettingValue(std::string v) : value(std::move(v)) {}
    SettingValue(SettingBytes v) : value(std::move(v)) {}
    SettingValue(SettingList v) : value(std::move(v)) {}
    SettingValue(SettingMap v) : value(std::move(v)) {}
    SettingValue(SettingUnreadable v) : value(std::move(v)) {}

    template <class T>
    bool is() const {
        return std::holds_alternative<T>(value);
    }
    // The value when it holds exactly that kind, else nullptr.
    template <class T>
    const T* as() const {
        return std::get_if<T>(&value);
    }
    friend bool operator==(const SettingValue&, const SettingValue&) = default;
};

// How many unreadable elements the value holds, at any depth.
inline std::size_t unreadableCount(const SettingValue& value) {
    if (value.is<SettingUnreadable>()) return 1;
    std::size_t count = 0;
    if (const auto* list = value.as<SettingList>()) {
        for (const SettingValue& item : *list) count += unreadableCount(item);
    } else if (const auto* map = value.as<SettingMap>()) {
        for (const auto& entry : *map) count += unreadableCount(entry.second);
    }
    return count;
}

}  // namespace gm::platform
