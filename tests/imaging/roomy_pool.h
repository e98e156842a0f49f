// SPDX-License-Identifier: MIT
#pragma once

// Tests run with a picture pool budget of nothing, so a trim (scheduled a second after the pool
// finds an earlier test's picture gone) unloads every picture that only its test holds. A test
// that waits on the main loop with pictures it loaded keeps room while it runs.

#include <cstdint>

#include "imaging/image_ref_pool.h"

namespace gm::imaging::testing {

// Room in the image pool for loaded pictures and preloads (the reads of cards) while it lives.
struct RoomyPool {
    const std::uint64_t limit = ImageRefPool::maxMemory();
    RoomyPool() { ImageRefPool::setMaxMemory(std::uint64_t{1} << 40); }
    ~RoomyPool() { ImageRefPool::setMaxMemory(limit); }
};

}  // namespace gm::imaging::testing
