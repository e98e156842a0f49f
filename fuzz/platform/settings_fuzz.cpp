// SPDX-License-Identifier: MIT
// Reads arbitrary bytes as a settings file; whatever reads as a suite must save and read back
// to the same bytes, and a list element that could not be read must come back as it stood.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/settings/settings_codec.h"

namespace {

using gm::platform::SettingList;
using gm::platform::SettingMap;
using gm::platform::SettingUnreadable;
using gm::platform::SettingValue;

// The JSON of every unreadable element, in the order of the values.
void collectUnreadable(const SettingValue& value, std::vector<std::string>& out) {
    if (const auto* kept = value.as<SettingUnreadable>()) {
        out.push_back(kept->json);
    } else if (const auto* list = value.as<SettingList>()) {
        for (const SettingValue& item : *list) collectUnreadable(item, out);
    } else if (const auto* map = value.as<SettingMap>()) {
        for (const auto& entry : *map) collectUnreadable(entry.second, out);
    }
}

std::vector<std::string> unreadableOf(const SettingMap& values) {
    std::vector<std::string> out;
    for (const auto& entry : values) collectUnreadable(entry.second, out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gm::platform::settings_codec;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto suite = decodeSuite(bytes);
    if (!suite) return 0;
    const QByteArray saved = encodeSuite(suite->values, suite->unreadable);
    const auto again = decodeSuite(saved);
    if (!again || encodeSuite(again->values, again->unreadable) != saved) std::abort();
    if (unreadableOf(again->values) != unreadableOf(suite->values)) std::abort();
    return 0;
}
