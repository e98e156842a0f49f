// SPDX-License-Identifier: MIT
#pragma once

// The names of the fifty static icons, in the order the set defines them. Value type: any thread.

#include <cstddef>
#include <string_view>

namespace gm::icons {

enum class IconId {
    // File, picture and window icons.
    openInApp,
    shortcut,
    copy,
    trash,
    folder,
    finder,
    picture,
    noPicture,
    inspector,
    style,
    loading,
    navigation,
    pin,
    pinned,
    rotate,
    sizeToFit,
    // Display, navigation and window icons.
    fixedSize,
    sort,
    soloDisplay,
    displayMode,
    masonryDisplay,
    more,
    cross,
    plus,
    magnifier,
    zoomOut,
    zoomIn,
    refresh,
    refreshMirrored,
    refreshSlashed,
    window,
    moveLeft,
    moveCenter,
    moveRight,
    moveLeftSmaller,
    moveCenterSmaller,
    moveRightSmaller,
    upper,
    previousFolder,
    nextFolder,
    arrowUp,
    arrowDown,
    previous,
    next,
    general,
    mouse,
    close,
    favorite,
    cancelFavorite,
    customize,
};

inline constexpr std::size_t kIconCount = static_cast<std::size_t>(IconId::customize) + 1;

// The icon's name as the code spells it ("noPicture").
std::string_view iconName(IconId id);

}  // namespace gm::icons
