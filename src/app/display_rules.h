// SPDX-License-Identifier: MIT
#pragma once

// The pure rules of the load and display road: which mode a load of paths opens in, whether a
// display reuses the window, and where the two windows of a swap start and end. Any thread.

#include <optional>
#include <string>
#include <vector>

#include "foundation/shared_enums.h"
#include "platform/geometry/geometry.h"

namespace gm::app {

using foundation::AnimateFlags;
using foundation::DisplayMode;
using platform::Rect;

// Two or more paths, a first path whose extension is exactly "zip", or a first path that is a
// folder: such a request opens as a grid.
bool isContainerRequest(const std::vector<std::string>& urls);
// The mode a load opens in: the stored grid mode for a container, else the window's mode.
DisplayMode loadDisplayMode(bool container, DisplayMode windowMode, DisplayMode storedMode);

// What the display road knows when it decides about the current window.
struct ReuseFacts {
    bool fixedSize = false;
    bool hasScanner = false;
    bool animated = false;  // the direction is not `none`
    bool fullScreen = false;
    bool navigationShown = false;
    DisplayMode requested = DisplayMode::solo;
    DisplayMode bodyMode = DisplayMode::solo;
    bool sameScanner = false;
    bool samePicture = false;
};
bool reusesWindow(const ReuseFacts& facts);

// The frames and opacities of a window swap.
struct SwapFrames {
    Rect oldTarget;
    double oldTargetAlpha = 0;
    Rect newStart;
    double newStartAlpha = 0;
    bool oldAbove = false;  // the old window flies into a card above the new one
};

// What a `pop` swap knows of the two windows.
struct PopFacts {
    bool oldSolo = false;  // the old window shows a picture alone
    bool newSolo = false;  // the new window shows a picture alone
    bool oldHasSoloView = false;
    std::optional<Rect> cardOfOldPictureInNew;  // screen rect, when new's grid has that card
    std::optional<Rect> oldSoloRect;            // screen rect of old's shown picture
    std::optional<Rect> cardOfNewPictureInOld;  // screen rect, when old's grid has that card
};

SwapFrames swapFrames(const Rect& oldFrame, const Rect& newFrame, AnimateFlags direction,
                      const PopFacts& pop);

}  // namespace gm::app
