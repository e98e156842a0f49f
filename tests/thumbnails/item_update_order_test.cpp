// SPDX-License-Identifier: MIT
#include "thumbnails/item_update_order.h"

#include <gtest/gtest.h>

#include <deque>

namespace gm::thumbnails {
namespace {

// `visits` is the expected order of positions. A focus outside the list is moved to the nearest
// end: 7 of 3 starts at 2, and -5 starts at 0.
struct Case {
    std::size_t n;
    std::int64_t focus;
    std::vector<std::size_t> visits;
};

TEST(ItemUpdateOrder, VisitsOutwardFromTheFocus) {
    const std::vector<Case> cases = {
        {5, 2, {2, 3, 1, 4, 0}},
        {4, 0, {0, 1, 2, 3}},
        {3, 7, {2, 1, 0}},
        {3, 2, {2, 1, 0}},
        {3, -1, {0, 1, 2}},
        {3, -5, {0, 1, 2}},
        {0, 0, {}},
        {6, 1, {1, 2, 0, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n " << c.n << " focus " << c.focus);
        std::vector<std::size_t> visited;
        std::deque<std::size_t> built;
        // Rebuilds the list the way a caller would. With five items and focus 2, the items after
        // the focus go to the back and those before it to the front, so 2, 3, 1, 4, 0 grows into
        // 0, 1, 2, 3, 4.
        for (ItemVisit v : itemUpdateOrder(c.n, c.focus)) {
            visited.push_back(v.index);
            if (v.front)
                built.push_front(v.index);
            else
                built.push_back(v.index);
        }
        EXPECT_EQ(visited, c.visits);
        // Front and back insertions rebuild the item order.
        for (std::size_t i = 0; i < built.size(); ++i) EXPECT_EQ(built[i], i);
    }
}

}  // namespace
}  // namespace gm::thumbnails
