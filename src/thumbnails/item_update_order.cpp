// SPDX-License-Identifier: MIT
#include "thumbnails/item_update_order.h"

#include <algorithm>

namespace gm::thumbnails {

// For n = 5 and focus 2 the visits are 2, 3, 1, 4, 0, with front set for 1 and 0. Adding each card
// at its end as it comes thus rebuilds list order.
std::vector<ItemVisit> itemUpdateOrder(std::size_t n, std::int64_t focusIndex) {
    std::vector<ItemVisit> visits;
    visits.reserve(n);
    const auto count = static_cast<std::int64_t>(n);
    const std::int64_t focus = std::max<std::int64_t>(-1, focusIndex);
    std::int64_t a = std::min(focus, count - 1);
    std::int64_t b = a + 1;
    auto visit = [&](std::int64_t i) {
        visits.push_back({static_cast<std::size_t>(i), i < focus});
    };
    while (a >= 0 || b < count) {
        if (a >= 0) visit(a--);
        if (b < count) visit(b++);
    }
    return visits;
}

}  // namespace gm::thumbnails
