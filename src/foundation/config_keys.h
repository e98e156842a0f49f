// SPDX-License-Identifier: MIT
#pragma once

// Every key of the standard settings suite. Any thread.

#include <string_view>

namespace gm::foundation::ConfigKey {

// Window settings, one value per window controller's Config.
inline constexpr std::string_view thumbColumnNumber = "thumbColumnNumber";
inline constexpr std::string_view fixedWindowSize = "fixedWindowSize";
inline constexpr std::string_view navbarWidth = "navbarWidth";
inline constexpr std::string_view navbarStyleFlag = "navbarStyleFlag";
inline constexpr std::string_view soloInspectorPosition = "soloInspectorPosition";
inline constexpr std::string_view scannerSortKey = "scannerSortKey";

// Application settings, one value per process.
inline constexpr std::string_view displayMode = "displayMode";
inline constexpr std::string_view windowPosition = "windowPositon";
inline constexpr std::string_view windowSmaller = "windowSmaller";
inline constexpr std::string_view windowShadow = "windowShadow";
inline constexpr std::string_view deletePrompt = "deletePrompt";
inline constexpr std::string_view memoryMaxLimit = "memoryMaxLimit";
inline constexpr std::string_view thumbnailScaleLevel = "thumbnailScaleLevel";
inline constexpr std::string_view singleWindow = "singleWindow";
inline constexpr std::string_view autoExit = "autoExit";
inline constexpr std::string_view transparencyGrid = "transparencyGrid";

// Key and mouse bindings and user commands; their contents belong to the commands module.
inline constexpr std::string_view userShortcuts = "userShortcuts";
inline constexpr std::string_view userCommands = "userCommands";
inline constexpr std::string_view scrollXAction = "scrollXAction";
inline constexpr std::string_view scrollYAction = "scrollYAction";
inline constexpr std::string_view shiftScrollXAction = "shiftScrollXAction";
inline constexpr std::string_view shiftScrollYAction = "shiftScrollYAction";
inline constexpr std::string_view holdDownAction = "holdDownAction";
inline constexpr std::string_view clickAction = "clickAction";
inline constexpr std::string_view dbclickAction = "dbclickAction";
inline constexpr std::string_view scrollMomentum = "scrollMomentum";

}  // namespace gm::foundation::ConfigKey
