// SPDX-License-Identifier: MIT
#pragma once

// The order in which a document matches a new item list against its cards: outward from the
// focus, so an item listed twice reuses its card where the user is looking. Pure; any thread.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gm::thumbnails {

struct ItemVisit {
    std::size_t index = 0;
    // The card goes to the front of the new list (the item lies before the focus).
    bool front = false;
};

// n items, the focus first, then alternately one below and one above it. A focus past the end
// acts as the last item; any negative focus as -1, so no visit falls outside the list.
std::vector<ItemVisit> itemUpdateOrder(std::size_t n, std::int64_t focusIndex);

}  // namespace gm::thumbnails
