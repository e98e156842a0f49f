// SPDX-License-Identifier: MIT
#include "app/display_rules.h"

#include <algorithm>

#include "sources/path_helpers.h"

namespace gm::app {
namespace {

// Decides how a load request is shown: whether it counts as a container, in which display mode,
// whether the present window serves, and otherwise where two windows start and end as one replaces
// the other. The functions work from the facts passed in and keep no state; only
// `isContainerRequest` asks the file system, and `swapFrames` leaves the pop case to `applyPop`.
// Distances are in the units of the frames.
constexpr double kSlide = 200;
constexpr double kPopGrow = 50;
constexpr double kPopShrink = 150;

std::string extensionOf(const std::string& path) {
    // Searching the whole path can find a dot in a folder's name: in "/a.b/c" the dot is at 2 and
    // the name starts at 5, so there is no extension.
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A name that only starts with a dot (".zip") has no extension.
    if (dot == std::string::npos || dot <= nameStart) return {};
    return path.substr(dot + 1);
}

Rect offset(Rect frame, double dx, double dy) {
    frame.origin.x += dx;
    frame.origin.y += dy;
    return frame;
}

// Insets each side by `by` (negative grows); a side never shrinks below 0 about its centre.
Rect inset(Rect frame, double by) {
    // With `by` 150 a width of 200 gives dx 100 and a width of 0 at the centre; with -50 it grows
    // to 300.
    const double dx = std::min(by, frame.size.width / 2);
    const double dy = std::min(by, frame.size.height / 2);
    return {frame.origin.x + dx, frame.origin.y + dy, frame.size.width - 2 * dx,
            frame.size.height - 2 * dy};
}

void applyPop(SwapFrames& frames, const Rect& oldFrame, const PopFacts& pop) {
    // This target stands when the old window is not solo: it grows by 50 on each side while fading
    // out.
    frames.oldTarget = inset(oldFrame, -kPopGrow);
    if (pop.oldSolo) {
        frames.oldTarget = inset(oldFrame, kPopShrink);
        // Going back from a picture to a grid, the old window shrinks onto its card. It stays
        // opaque and above the new window, so that it is seen all the way.
        if (!pop.newSolo && pop.cardOfOldPictureInNew) {
            frames.oldTarget = *pop.cardOfOldPictureInNew;
            frames.oldTargetAlpha = 1;
            frames.oldAbove = true;
        }
        return;
    }
    if (!pop.newSolo) return;
    // From a window that has a solo view only the start rect changes and the new window still
    // fades in; from a grid card it starts opaque, in the card's place.
    if (pop.oldHasSoloView) {
        if (pop.oldSoloRect) frames.newStart = *pop.oldSoloRect;
    } else if (pop.cardOfNewPictureInOld) {
        frames.newStart = *pop.cardOfNewPictureInOld;
        frames.newStartAlpha = 1;
    }
}

}  // namespace

bool isContainerRequest(const std::vector<std::string>& urls) {
    if (urls.size() >= 2) return true;
    if (urls.empty()) return false;
    // The name is tested first, so a "zip" path counts as a container without a look at the disk.
    return extensionOf(urls.front()) == "zip" || sources::fileStatus(urls.front());
}

DisplayMode loadDisplayMode(bool container, DisplayMode windowMode, DisplayMode storedMode) {
    if (!container) return windowMode;
    // A container needs a grid, so a stored mode other than masonry, solo included, becomes
    // adaptive.
    return storedMode == DisplayMode::masonry ? DisplayMode::masonry : DisplayMode::adaptive;
}

bool reusesWindow(const ReuseFacts& f) {
    // Any one of these facts rules out a swap of windows, whatever the content.
    if (f.fixedSize || !f.hasScanner || !f.animated || f.fullScreen || f.navigationShown) {
        return true;
    }
    const bool bothSolo = f.requested == DisplayMode::solo && f.bodyMode == DisplayMode::solo;
    // From picture to picture, the window stays only if the same picture of the same scanner is
    // asked for again.
    if (bothSolo) return f.sameScanner && f.samePicture;
    // A grid keeps its window for its own scanner, even when solo is requested; a solo body asked
    // for a grid does not.
    return f.bodyMode != DisplayMode::solo && f.sameScanner;
}

SwapFrames swapFrames(const Rect& oldFrame, const Rect& newFrame, AnimateFlags direction,
                      const PopFacts& pop) {
    // By default both windows stay in place, the old fading to 0 and the new starting from 0.
    SwapFrames frames{oldFrame, 0, newFrame, 0, false};
    switch (direction) {
        case AnimateFlags::none:
            break;
        case AnimateFlags::left:
            // Both move the same way: with frames at x 500, the old one ends at 300 and the new
            // one starts at 700.
            frames.oldTarget = offset(oldFrame, -kSlide, 0);
            frames.newStart = offset(newFrame, kSlide, 0);
            break;
        case AnimateFlags::right:
            frames.oldTarget = offset(oldFrame, kSlide, 0);
            frames.newStart = offset(newFrame, -kSlide, 0);
            break;
        case AnimateFlags::up:
            frames.oldTarget = offset(oldFrame, 0, -kSlide);
            frames.newStart = offset(newFrame, 0, kSlide);
            break;
        case AnimateFlags::down:
            frames.oldTarget = offset(oldFrame, 0, kSlide);
            frames.newStart = offset(newFrame, 0, -kSlide);
            break;
        case AnimateFlags::pop:
            applyPop(frames, oldFrame, pop);
            break;
    }
    return frames;
}

}  // namespace gm::app
