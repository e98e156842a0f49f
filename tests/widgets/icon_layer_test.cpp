// SPDX-License-Identifier: MIT
#include "widgets/icon_layer.h"

#include <gtest/gtest.h>

#include "platform/layers/layer_renderer.h"
#include "widget_test_support.h"

namespace gm::widgets {
namespace {

using icons::Icons;
using platform::Color;
using platform::Layer;
using platform::Rect;
using platform::Size;
using testing::pixelColor;
using testing::sameColor;

// Checks the icon layer's box arithmetic, its pixels, when it redraws and how it follows its
// superlayer. The box and position tests compare rectangles, while the other two go through
// render, which draws the layer offscreen at twice its size. The redraw test needs a render after
// each setter, because the draw count is read once the layer has had the chance to draw.
TEST(IconLayerTest, IconBoxTable) {
    struct Case {
        Size bounds;
        bool circle;
        Rect box;
    };
    // A circle insets the box at both ends of the longer side, or of the height when the sides are
    // equal. For 40 by 20 the inset is 4, so the width is 40 - 2 * 4 = 32; a shorter side of 10
    // gives an inset of 2. Without a circle the box is the whole bounds.
    const Case cases[] = {
        {{20, 20}, true, {0, 4, 20, 12}},    {{40, 20}, true, {4, 0, 32, 20}},
        {{100, 100}, true, {0, 4, 100, 92}}, {{10, 10}, true, {0, 2, 10, 6}},
        {{20, 10}, false, {0, 0, 20, 10}},   {{10, 30}, true, {0, 2, 10, 26}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IconLayer::iconBox(c.bounds, c.circle), c.box)
            << c.bounds.width << "x" << c.bounds.height;
    }
}

// At scale 2 a 40 point layer gives 80 pixels, so sample positions in the tests are twice the
// layer's points.
platform::Image render(const Layer& layer) {
    return platform::renderLayerTree(layer, layer.bounds().size, 2);
}

TEST(IconLayerTest, DrawsTheCircleAndTheIconInItsColours) {
    const Color blue{0.1, 0.3, 0.9, 1};
    const Color white{1, 1, 1, 1};
    auto layer = std::make_shared<IconLayer>(Icons::plus(), std::vector<Color>{white, white}, blue,
                                             Size{40, 40});
    const auto image = render(*layer);
    testing::keepForReview(image, "icon_layer_circle");
    ASSERT_EQ(image.width(), 80);
    // Pixel 40, 40 is the centre. Pixel 25, 15 is about 29 pixels from it, inside the radius of
    // 40, and pixel 1, 1 is about 55 away.
    EXPECT_TRUE(sameColor(pixelColor(image, 40, 40), white, 0.1));  // the plus's centre
    EXPECT_TRUE(sameColor(pixelColor(image, 25, 15), blue, 0.05));  // the circle beside the bars
    EXPECT_EQ(pixelColor(image, 1, 1).alpha, 0);                    // outside the circle
}

TEST(IconLayerTest, DrawsAgainOnlyForANewIconOrAnyColourAssignment) {
    auto layer =
        std::make_shared<IconLayer>(Icons::cross(), std::nullopt, std::nullopt, Size{12, 12});
    render(*layer);
    EXPECT_EQ(layer->drawCount(), 1);
    layer->setIcon(Icons::cross());  // the same instance
    render(*layer);
    EXPECT_EQ(layer->drawCount(), 1);
    layer->setColors(std::nullopt);  // equal, still drawn again
    render(*layer);
    EXPECT_EQ(layer->drawCount(), 2);
    layer->setBgColor(std::nullopt);
    render(*layer);
    EXPECT_EQ(layer->drawCount(), 3);
    // Removing the icon counts as a new one and costs a draw too.
    layer->setIcon(nullptr);
    render(*layer);
    EXPECT_EQ(layer->drawCount(), 4);
}

TEST(IconLayerTest, PositionStyleFollowsTheSuperlayer) {
    auto parent = std::make_shared<Layer>();
    parent->setFrame({0, 0, 100, 60});
    auto layer =
        std::make_shared<IconLayer>(Icons::picture(), std::nullopt, std::nullopt, Size{30, 30});
    parent->addSublayer(layer);
    layer->setPositionStyle(PositionStyle::centered(true));
    // (100 - 30) / 2 = 35 and (60 - 30) / 2 = 15. The later resize of the parent moves the layer
    // with no layout call in between.
    EXPECT_EQ(layer->frame(), Rect(35, 15, 30, 30));
    parent->setFrame({0, 0, 200, 100});
    EXPECT_EQ(layer->frame(), Rect(85, 35, 30, 30));
    layer->setPositionStyle(std::nullopt);
    // Centring would now give 10, 10, so an unchanged frame proves that the layer no longer
    // follows.
    parent->setFrame({0, 0, 50, 50});
    EXPECT_EQ(layer->frame(), Rect(85, 35, 30, 30));  // left where it was
}

}  // namespace
}  // namespace gm::widgets
