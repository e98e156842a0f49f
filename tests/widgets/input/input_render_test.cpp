// SPDX-License-Identifier: MIT
// Rendered pixels of text inputs: one in focus with its accent border, one idle with its
// placeholder and cancel button. With GM_WIDGETS_REVIEW_DIR set, the pictures are kept.

#include <gtest/gtest.h>

#include "foundation/colors.h"
#include "platform/dispatch/dispatch.h"
#include "platform/graphics/system_colors.h"
#include "platform/views/view_snapshot.h"
#include "platform/windows/window.h"
#include "widgets/input/input_view.h"
#include "widgets/widget_test_support.h"

namespace gm::widgets {
namespace {

using testing::pixelColor;
using testing::sameColor;

TEST(InputRender, AFocusedInputHasTheAccentBorder) {
    auto window = std::make_shared<platform::Window>(Rect{0, 0, 260, 100});
    auto content = std::make_shared<platform::View>();
    window->setContentView(content);
    content->layer()->setBackgroundColor(Color{0.93, 0.93, 0.93, 1});
    auto focused = InputView::make(Rect{10, 56, 240, 28});
    focused->setFont(Font::system(13));
    focused->setString("Holiday pictures");
    auto idle = InputView::make(Rect{10, 16, 240, 28});
    idle->setFont(Font::system(13));
    idle->setPlaceholder("Search");
    idle->setShowCancelButton(true);
    idle->setWhenEmptyHiddenCancelButton(false);
    content->addSubview(focused);
    content->addSubview(idle);
    window->makeKeyAndOrderFront();
    platform::drainMainQueue();
    ASSERT_TRUE(focused->focus());

    const platform::Image image = platform::renderView(*content, 2);
    testing::keepForReview(image, "input_focused_and_idle");
    // The focused input's top edge (y = 100 - 84 = 16 from the top) takes the accent colour;
    // the idle one's (y = 56) the border colour.
    const auto accent = platform::controlAccentColor();
    EXPECT_TRUE(sameColor(pixelColor(image, 130 * 2, 16 * 2), accent, 0.1));
    EXPECT_FALSE(sameColor(pixelColor(image, 130 * 2, 56 * 2), accent, 0.1));
    // Inside: the text background, and dark text somewhere along the line.
    EXPECT_TRUE(sameColor(pixelColor(image, 240 * 2, 30 * 2), platform::textBackgroundColor()));
    bool dark = false;
    for (int x = 18 * 2; x < 120 * 2 && !dark; ++x) {
        for (int y = 20 * 2; y < 40 * 2 && !dark; ++y) dark = pixelColor(image, x, y).red < 0.4;
    }
    EXPECT_TRUE(dark);
    window->close();
}

}  // namespace
}  // namespace gm::widgets
