// SPDX-License-Identifier: MIT
#include "widgets/position_style.h"

#include <gtest/gtest.h>

namespace gm::widgets {
namespace {

using platform::Layer;
using platform::Rect;
using platform::Size;

// The expected values follow from pins given as left, right, top, bottom, for a 10 by 10 layer in
// a 100 by 50 superlayer. Two opposite pins stretch: 100 - 5 - 5 = 90. One far pin keeps the size
// and moves the origin: 100 - 5 - 10 = 85.
TEST(PositionStyleTest, FrameTable) {
    const Size super{100, 50};
    const Size layer{10, 10};
    struct Case {
        const char* name;
        PositionStyle style;
        bool flipped;
        Rect frame;
    };
    // A flipped row mirrors the upward one, y = superlayer height - upward y - height: the top pin
    // gives 35 upward and 50 - 35 - 10 = 5 flipped. In the stretched and centred row the origin
    // comes from the layer's own width, (100 - 10) / 2 = 45, while the width is the stretched 90.
    const Case cases[] = {
        {"left and right stretch", {5, 5}, false, {5, 0, 90, 10}},
        {"right only", {{}, 5}, false, {85, 0, 10, 10}},
        {"top, upward", {{}, {}, 5}, false, {0, 35, 10, 10}},
        {"top, flipped", {{}, {}, 5}, true, {0, 5, 10, 10}},
        {"no pins, upward", {}, false, {0, 0, 10, 10}},
        {"no pins, flipped: the visual bottom", {}, true, {0, 40, 10, 10}},
        {"bottom, flipped", {{}, {}, {}, 4}, true, {0, 36, 10, 10}},
        {"top and bottom stretch", {{}, {}, 5, 10}, false, {0, 10, 10, 35}},
        {"top and bottom stretch, flipped", {{}, {}, 5, 10}, true, {0, 5, 10, 35}},
        {"stretched and centred", {5, 5, {}, {}, true}, false, {45, 0, 90, 10}},
        {"centred", PositionStyle::centered(true), false, {45, 20, 10, 10}},
        {"vertical", PositionStyle::vertical(2, {}, true), true, {45, 2, 10, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.style.frameIn(c.flipped, super, layer), c.frame) << c.name;
    }
}

TEST(PositionStyleTest, ZeroSizeSuperlayerGivesNoNegativeSize) {
    // Opposite pins ask for 0 - 5 - 5 = -10, which is held at 0. The origin still follows the
    // pins, so the flipped y is 0 - 5 - 0 = -5.
    const PositionStyle pins{5, 5, 5, 5};
    for (bool flipped : {false, true}) {
        const Rect frame = pins.frameIn(flipped, {0, 0}, {10, 10});
        EXPECT_EQ(frame.size, (Size{0, 0}));
        EXPECT_EQ(frame.x(), 5);
        EXPECT_EQ(frame.y(), flipped ? -5 : 5);
    }
}

TEST(PositionStyleTest, ApplyPlacesInTheSuperlayerAndFollowsNothingWithoutOne) {
    auto parent = std::make_shared<Layer>();
    parent->setFrame({0, 0, 100, 50});
    auto child = std::make_shared<Layer>();
    child->setFrame({7, 7, 10, 10});
    applyPositionStyle(*child, {{}, 5});
    EXPECT_EQ(child->frame(), Rect(7, 7, 10, 10));  // no superlayer: kept
    parent->addSublayer(child);
    applyPositionStyle(*child, {{}, 5});
    EXPECT_EQ(child->frame(), Rect(85, 0, 10, 10));
    parent->setGeometryFlipped(true);
    // The flip is read from the superlayer, so the same child now counts its top pin downwards.
    // With no horizontal pin x goes back to 0 and does not stay at the earlier 85.
    applyPositionStyle(*child, {{}, {}, 5});
    EXPECT_EQ(child->frame(), Rect(0, 5, 10, 10));
}

// A layer that keeps its place as its superlayer resizes.
class PinnedLayer : public Layer {
  public:
    PositionStyle style{{}, 5, 5};
    // The old size is ignored: the frame is worked out anew from the superlayer's present size, so
    // repeated resizes add up no error.
    void resizeWithOldSuperlayerSize(Size) override { applyPositionStyle(*this, style); }
};

TEST(PositionStyleTest, PinnedLayerFollowsItsSuperlayer) {
    auto parent = std::make_shared<Layer>();
    parent->setFrame({0, 0, 100, 50});
    auto child = std::make_shared<PinnedLayer>();
    child->setBounds({0, 0, 10, 10});
    parent->addSublayer(child);
    // The resize comes after the child is attached, because it is what makes the child place
    // itself. Pinned 5 from the right and top, it lands at 200 - 5 - 10 = 185 and 80 - 5 - 10 =
    // 65.
    parent->setFrame({0, 0, 200, 80});
    EXPECT_EQ(child->frame(), Rect(185, 65, 10, 10));
}

}  // namespace
}  // namespace gm::widgets
