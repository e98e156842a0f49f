// SPDX-License-Identifier: MIT
#pragma once

// Keeps objects alive until the next turn of the main queue, where they are all released
// together. `hold` may be called from any thread; the release always happens on the main thread.

#include <cstddef>
#include <memory>

namespace gm::foundation {

class HoldOnAWhile {
  public:
    HoldOnAWhile() = delete;

    static void hold(std::shared_ptr<void> object);
    // How many objects wait for the next turn (tests).
    static std::size_t heldCount();
};

}  // namespace gm::foundation
