// SPDX-License-Identifier: MIT
#pragma once

// The names of the 49 built-in commands, in the order of their table. Value type: any thread.

#include <cstddef>

namespace gm::commands {

// Numbers the built-in commands so that each value doubles as an index into the rows of
// makeTable() and into the arrays of Command::builtin(). An entry added, removed or moved here
// needs the same change at the same position in the table, or the values after it pick the wrong
// rows.
enum class Builtin {
    none,
    openPicture,
    close,
    copyPicture,
    delete_,
    rotate90,
    toggleFavorite,
    favorite,
    cancelFavorite,
    openInFinder,
    openApp,
    previousPicture,
    nextPicture,
    gotoFirstPicture,
    gotoLastPicture,
    previousDirectory,
    nextDirectory,
    upperDirectory,
    switchDirectory,
    switchPicture,
    scale,
    zoom,
    zoomIn,
    zoomOut,
    navigation,
    inspector,
    showInspector,
    displayMode,
    soloDisplay,
    adaptiveDisplay,
    masonryDisplay,
    fixedWindowSize,
    switchSize,
    fitForPicture,
    fitForScreen,
    pin,
    moveToLeft,
    moveToCenter,
    moveToRight,
    moveToLeftAndSmaller,
    moveToCenterAndSmaller,
    moveToRightAndSmaller,
    sortByName,
    sortByPictureSize,
    sortByFileSize,
    sortByAddDate,
    sortByCreationDate,
    sortByShootDate,
    moveToDesktop,
};

// moveToDesktop is 48, which gives 49; it must stay the last enumerator.
inline constexpr std::size_t kBuiltinCount = static_cast<std::size_t>(Builtin::moveToDesktop) + 1;

}  // namespace gm::commands
