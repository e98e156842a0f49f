// SPDX-License-Identifier: MIT
// A view painted again and again into one kept image: each paint shows the view as it is then,
// and an image handed out earlier keeps what it showed.

#include <gtest/gtest.h>

#include "platform/views/view.h"
#include "platform/views/view_snapshot.h"

using namespace gm::platform;

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

std::shared_ptr<Layer> filled(const Rect& frame, Color color) {
    auto layer = std::make_shared<Layer>();
    layer->setFrame(frame);
    layer->setBackgroundColor(color);
    return layer;
}

TEST(ViewCanvas, EachPaintShowsTheViewAsItIsThen) {
    auto view = std::make_shared<View>(Rect{0, 0, 40, 30});
    auto spot = filled({0, 0, 40, 30}, Color{1, 0, 0, 1});
    view->layer()->addSublayer(spot);
    ViewCanvas canvas(*view);
    canvas.paint();
    const Image first = canvas.image();
    ASSERT_EQ(first.width(), 40);
    EXPECT_EQ(first.pixel(20, 15), kRed);

    spot->setBackgroundColor(Color{0, 0, 1, 1});
    canvas.paint();
    EXPECT_EQ(canvas.image().pixel(20, 15), kBlue);
    EXPECT_EQ(first.pixel(20, 15), kRed);
}

TEST(ViewCanvas, FollowsTheViewsSizeAndClearsWhatLeft) {
    auto view = std::make_shared<View>(Rect{0, 0, 40, 30});
    auto spot = filled({0, 0, 10, 10}, Color{1, 0, 0, 1});
    view->layer()->addSublayer(spot);
    ViewCanvas canvas(*view);
    canvas.paint();
    view->setFrame({0, 0, 60, 50});
    spot->removeFromSuperlayer();
    canvas.paint();
    const Image image = canvas.image();
    EXPECT_EQ(image.width(), 60);
    EXPECT_EQ(image.height(), 50);
    EXPECT_EQ(image.pixel(5, 45), 0u);
    EXPECT_EQ(image.pixel(5, 5), 0u);
}

}  // namespace
