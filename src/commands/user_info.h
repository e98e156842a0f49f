// SPDX-License-Identifier: MIT
#pragma once

// The extras a command is performed with: values of any type under text keys. Five keys have a
// meaning; a value of another type than the key's counts as absent. Value type: main thread.

#include <any>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/shared_enums.h"
#include "platform/views/event.h"

namespace gm::commands {

using UserInfo = std::map<std::string, std::any, std::less<>>;

namespace extras {
inline constexpr std::string_view files = "files";  // std::vector<std::string>: file paths
inline constexpr std::string_view flag = "flag";    // foundation::AnimateFlags
inline constexpr std::string_view delta = "delta";  // double
inline constexpr std::string_view event = "event";  // platform::Event
inline constexpr std::string_view app = "app";      // AppInfo
}  // namespace extras

// The value under the key when it is a T; null when absent or of another type.
template <class T>
const T* extra(const UserInfo* info, std::string_view key) {
    if (info == nullptr) return nullptr;
    const auto found = info->find(key);
    return found == info->end() ? nullptr : std::any_cast<T>(&found->second);
}

inline const std::vector<std::string>* extraFiles(const UserInfo* info) {
    return extra<std::vector<std::string>>(info, extras::files);
}

// The extras holding only "files".
inline UserInfo filesInfo(std::vector<std::string> files) {
    UserInfo info;
    info.emplace(std::string(extras::files), std::move(files));
    return info;
}

}  // namespace gm::commands
