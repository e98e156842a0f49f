// SPDX-License-Identifier: MIT
#pragma once

// The neighbour preload of the solo view as pure steps: where a walk starts and how far it
// looks ahead, and the walk over a scanner's pictures that decodes the next few in the direction
// of travel and frees the others within a budget. Any thread.

#include <cstdint>
#include <optional>

namespace gm::solo {

// Delayer tag and wait of the preload timer, the work flag of preload decodes, the decode level
// and the keep budget.
inline constexpr std::int64_t kPreloadDelayTag = -9213;
inline constexpr double kPreloadDelay = 0.5;
inline constexpr std::int64_t kPreloadWorkFlag = -996;
// A shown picture and its neighbours decode at the picture's fitted size on the screen, rounded
// up to steps of 200 x 200 pixels (level 0): small enough for a JPEG decoder's own scaled
// decode, and the same for the preload and the display, so that a preloaded step only shows.
// Zooming in past it asks the picture layer for a sharper decode at its own level.
inline constexpr std::int64_t kDecodeLevel = 0;
inline constexpr std::int64_t kPreloadKeep = 20;

struct PreloadStart {
    std::int64_t start = 0;
    // How many pictures are decoded; negative when walking backwards.
    std::int64_t step = 3;
};

// The walk for the picture at `index`, reached from `previous` (-1 for a first picture or one
// from another scanner), given the work queue's average work time in seconds.
PreloadStart planPreload(std::int64_t previous, std::int64_t index, double averageWorkTime);

// What a walk does to each picture of the list, by index.
class PreloadTarget {
  public:
    virtual ~PreloadTarget() = default;
    // Decodes the picture ahead with a cache priority (1 for the nearest).
    virtual void load(std::int64_t index, std::uint64_t cachePriority) = 0;
    // Frees the picture when it may; true when that unloaded its decoded frames.
    virtual bool release(std::int64_t index) = 0;
    virtual void unload(std::int64_t index) = 0;
};

// Walks a list of `count` pictures: from `start` in the step's direction, decoding |step|
// pictures and freeing the rest; then the other side from its far end towards `start`.
void walkPreload(std::int64_t count, std::int64_t start, std::int64_t step, std::int64_t keep,
                 PreloadTarget& target);

}  // namespace gm::solo
