// SPDX-License-Identifier: MIT
// EmptyBackgroundLayer: the arrangements its animations move between, and its drawing at
// progress 0, 0.5 and 1.

#include <gtest/gtest.h>

#include "platform/layers/layer_renderer.h"
#include "widget_test_support.h"
#include "widgets/empty_background_layer.h"

using namespace gm::widgets;
using gm::foundation::DisplayMode;
using gm::platform::ManualClockScope;
using gm::widgets::testing::keepForReview;
using gm::widgets::testing::pixelColor;
using gm::widgets::testing::runFor;
using Layer = EmptyBackgroundLayer;

namespace {

TEST(EmptyBackgroundLayer, ShowMovesToTheRestArrangementAndLeavesTheSpreadForExpand) {
    ManualClockScope scope;
    auto layer = Layer::make();
    layer->show(DisplayMode::solo, false);
    runFor(scope.clock, 0.4);
    EXPECT_EQ(layer->progress, 0);
    EXPECT_EQ(layer->starts, Layer::soloRest());
    EXPECT_EQ(layer->ends, Layer::neutral());
    layer->show(DisplayMode::adaptive, false);
    runFor(scope.clock, 0.4);
    EXPECT_EQ(layer->starts, Layer::adaptiveRest());
    layer->expand();
    runFor(scope.clock, 0.3);
    EXPECT_EQ(layer->progress, 1);
    EXPECT_EQ(layer->ends, Layer::adaptiveSpread());
    layer->collapse();
    runFor(scope.clock, 0.3);
    EXPECT_EQ(layer->progress, 0);
}

TEST(EmptyBackgroundLayer, ShowOnAnExpandedLayerStartsFromWhatIsShown) {
    ManualClockScope scope;
    auto layer = Layer::make();
    layer->show(DisplayMode::masonry, false);
    runFor(scope.clock, 0.4);
    layer->expand();
    runFor(scope.clock, 0.3);
    layer->show(DisplayMode::solo, false);
    EXPECT_EQ(layer->ends, Layer::masonrySpread());
    runFor(scope.clock, 0.4);
}

TEST(EmptyBackgroundLayer, FadeOutLeavesTheHostAndFreesTheLayer) {
    ManualClockScope scope;
    auto host = std::make_shared<gm::platform::Layer>();
    host->setFrame({0, 0, 300, 200});
    std::weak_ptr<Layer> weak;
    {
        auto layer = Layer::make();
        host->addSublayer(layer);
        layer->layout();
        EXPECT_EQ(layer->frame(), (gm::platform::Rect{-350, -400, 1000, 1000}));
        layer->show(DisplayMode::solo, true);
        runFor(scope.clock, 0.4);
        layer->fadeOut();
        weak = layer;
    }
    runFor(scope.clock, 0.3);
    EXPECT_TRUE(host->sublayers().empty());
    EXPECT_TRUE(weak.expired());
}

// Nothing but its host holds a fading layer: when the frame clock stops before the fade ends
// (a window closing at exit), the layer goes with its host.
TEST(EmptyBackgroundLayer, AFadingLayerWhoseClockStopsGoesWithItsHost) {
    std::weak_ptr<Layer> weak;
    {
        ManualClockScope scope;
        auto host = std::make_shared<gm::platform::Layer>();
        auto layer = Layer::make();
        host->addSublayer(layer);
        layer->fadeOut();
        runFor(scope.clock, 0.1);
        weak = layer;
    }
    EXPECT_TRUE(weak.expired());
}

// Card coordinates (y down from a card's top left) to pixels of the rendered 1000-point layer
// for a card at offset (0, 0).
int px(double x) {
    return static_cast<int>(500 - 46.5 + x);
}
int py(double y) {
    return static_cast<int>(500 - 53 + y);
}

int differingPixels(const gm::platform::Image& a, const gm::platform::Image& b) {
    int count = 0;
    for (int y = 0; y < a.height(); y += 2) {
        for (int x = 0; x < a.width(); x += 2) count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

TEST(EmptyBackgroundLayer, DrawsTheCardsBetweenTheArrangements) {
    auto layer = Layer::make();
    layer->starts = Layer::soloRest();
    layer->ends = Layer::neutral();
    gm::platform::Image images[3];
    const double progresses[] = {0, 0.5, 1};
    for (int i = 0; i < 3; ++i) {
        layer->progress = progresses[i];
        layer->setNeedsDisplay();
        images[i] = gm::platform::renderLayerTree(*layer, {1000, 1000}, 1);
        keepForReview(images[i], "empty_background_" + std::to_string(i));
    }
    // At 1 the cards lie stacked at the centre: the card's rim shows in the card colour, its
    // picture window is cleared, and the face of the top card is black.
    const auto rim = pixelColor(images[2], px(4), py(50));
    EXPECT_NEAR(rim.alpha, 0.3, 0.02);
    EXPECT_NEAR(pixelColor(images[2], px(50), py(20)).alpha, 0, 0.01);
    const auto face = pixelColor(images[2], px(65 + 11.6), py(85 + 9.3));
    EXPECT_GT(face.alpha, 0.8);
    EXPECT_LT(face.red, 0.1);
    // The cards move between the arrangements: each step changes many pixels.
    EXPECT_GT(differingPixels(images[0], images[1]), 1000);
    EXPECT_GT(differingPixels(images[1], images[2]), 1000);
}

TEST(EmptyBackgroundLayer, ExpandAtOneAndCollapseAtZeroStartNothing) {
    ManualClockScope scope;
    auto layer = Layer::make();
    layer->collapse();
    EXPECT_FALSE(layer->tween()->isRunning());
    layer->progress = 1;
    layer->expand();
    EXPECT_FALSE(layer->tween()->isRunning());
}

}  // namespace
