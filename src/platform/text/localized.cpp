// SPDX-License-Identifier: MIT
#include "platform/text/localized.h"

#include <algorithm>
#include <array>
#include <utility>

namespace gm::platform {
namespace {

// Texts whose own words name a part of another desktop, with this desktop's words, and built-in
// command names kept as users' bindings store them, with their titles spelled right. Every other
// text is its own English entry.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kStrings = {{
    {"Finder", "File Manager"},
    {"Not Open in Finder!", "Not Open in File Manager!"},
    {"Open in Finder", "Open in File Manager"},
    {"Reveal in Finder", "Show in File Manager"},
    {"Show in Finder", "Show in File Manager"},
    {"Sort By Pictrue Size", "Sort By Picture Size"},
}};

}  // namespace

std::string localizedString(std::string_view key) {
    const auto it = std::find_if(kStrings.begin(), kStrings.end(),
                                 [key](const auto& entry) { return entry.first == key; });
    return std::string(it == kStrings.end() ? key : it->second);
}

}  // namespace gm::platform
