// SPDX-License-Identifier: MIT
// How the scrolling views' scrollers look: a slim rounded knob on a quiet track, with no arrow
// buttons at the ends, like the rounded controls around them.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/views/scroll_metrics.h"
#include "platform/views/scroll_view.h"
#include "platform/views/view_snapshot.h"
#include "platform/views/virtual_scroll_view.h"

using namespace gm::platform;

namespace {

constexpr double kScale = 2;

// How far a pixel is from the opaque white the test views stand on: 0 to 1.
double ink(const Image& image, int x, int y) {
    const std::uint32_t argb = image.pixel(x, y);
    const double alpha = ((argb >> 24) & 0xff) / 255.0;
    const double grey = (((argb >> 16) & 0xff) + ((argb >> 8) & 0xff) + (argb & 0xff)) / 765.0;
    // Premultiplied: over white the pixel shows grey + (1 - alpha).
    return 1 - std::min(1.0, grey + (1 - alpha));
}

// The darkest pixel of a square of the scroller column (points, from the view's top).
double darkest(const Image& image, double top, double height) {
    const int x0 = int((image.width() / kScale - kScrollerThickness) * kScale);
    double most = 0;
    for (int y = int(top * kScale); y < int((top + height) * kScale); ++y) {
        for (int x = x0; x < image.width(); ++x) most = std::max(most, ink(image, x, y));
    }
    return most;
}

// With the knob in the middle, the ends of the scroller show only the track.
void expectPlainEnds(const Image& image, double height, const char* what) {
    const double end = kScrollerThickness;
    EXPECT_LT(darkest(image, 0, end), 0.2) << what << ": top end";
    EXPECT_LT(darkest(image, height - end, end), 0.2) << what << ": bottom end";
    // The knob itself shows, in the middle.
    EXPECT_GT(darkest(image, height / 2 - 5, 10), 0.2) << what << ": knob";
}

TEST(ScrollerLook, ScrollViewsShowNoArrowButtons) {
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 200, 130});
    scroll->layer()->setBackgroundColor(Color::gray(1));
    auto document = std::make_shared<View>(Rect{0, 0, 200, 400});
    scroll->setDocumentView(document);
    scroll->setHasVerticalScroller(true);
    scroll->scrollTo({0, 135});
    expectPlainEnds(renderView(*scroll, kScale), 130, "scroll view");
}

TEST(ScrollerLook, VirtualScrollViewsShowNoArrowButtons) {
    auto scroll = std::make_shared<VirtualScrollView>(Rect{0, 0, 200, 130});
    scroll->layer()->setBackgroundColor(Color::gray(1));
    scroll->setContentSize({200, 400});
    scroll->setHasVerticalScroller(true);
    scroll->scrollTo({0, 135});
    expectPlainEnds(renderView(*scroll, kScale), 130, "virtual scroll view");
}

}  // namespace
