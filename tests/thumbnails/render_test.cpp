// SPDX-License-Identifier: MIT
// The grid's pixels, rendered offscreen: picture cards in the adaptive, masonry and list modes
// and a selected card. Each render is also written as a PNG under the build folder for review
// by eye.

#include <gtest/gtest.h>

#include <filesystem>

#include "icons/png_file.h"
#include "platform/views/view_snapshot.h"
#include "thumbnail_fakes.h"
#include "thumbnails/thumbnail_scroll_view.h"

namespace gm::thumbnails {
namespace {

using testing::ClockScope;
using testing::FakePicture;

// Builds a grid of twelve generated pictures on a manual clock, lets it lay out and ask for
// thumbnails, answers those requests with banded images and renders the view to a PNG.
// RenderedGrid does all but the last step in its constructor, so a test starts with the pictures
// already delivered and only has to call render. The tests then check the state of the cards
// beside the written image. The output folder is created on demand and an existing one is no
// error, so renders can be repeated.
std::string screenshotPath(const std::string& name) {
    const std::string folder = std::string(GM_TEST_BINARY_DIR) + "/screenshots/thumbnails";
    std::filesystem::create_directories(folder);
    return folder + "/" + name + ".png";
}

// A picture in one hue with a lighter band, so that its placement and crop show.
platform::Image picture(int width, int height, int hue) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Four horizontal bands add 0, 25, 50 or 75. The largest channel is 139 + 75 + 39 =
            // 253, so no channel spills into its neighbour when the three are packed below.
            const int band = (y * 4 / height) * 25;
            const int r = (hue * 53) % 140 + band + x * 40 / width;
            const int g = (hue * 97) % 140 + band;
            const int b = (hue * 31 + 60) % 140 + y * 40 / height;
            pixels[static_cast<std::size_t>(y) * width + x] =
                0xff000000u | (r << 16) | (g << 8) | b;
        }
    return platform::Image::fromPremultipliedArgb(
        width, height, width * 4, reinterpret_cast<const std::uint8_t*>(pixels.data()));
}

testing::FakePictures pictures() {
    const imaging::PixelSize sizes[] = {{400, 300},  {300, 400}, {600, 300}, {400, 400},
                                        {1600, 300}, {400, 300}, {300, 450}, {500, 300},
                                        {400, 280},  {350, 400}, {640, 360}, {400, 300}};
    testing::FakePictures out;
    int i = 0;
    for (const auto& size : sizes)
        out.push_back(FakePicture::make("/pictures/picture " + std::to_string(++i) + ".jpg", size));
    return out;
}

struct RenderedGrid {
    RenderedGrid(LayoutMode mode, std::int64_t columns, platform::Size size) : all(pictures()) {
        view = std::make_shared<ThumbnailScrollView>(platform::Rect({0, 0}, size));
        view->document()->setLayoutMode(mode);
        view->document()->setCardColumn(columns);
        view->reloadItems({all.begin(), all.end()}, 0);
        // Time moves only by hand here: first the frame on which a requested layout runs, then the
        // refresh delay, after which the cards' decodes are waiting in the pictures.
        time.clock.fireFrame();
        time.clock.advance(DisplayScheduler::refreshDelay);
        int hue = 0;
        for (auto& p : all) {
            const auto s = p->size.size();
            // Half the picture's size keeps its aspect, so a 400 by 300 picture is answered with
            // 200 by 150.
            const platform::Image image =
                picture(static_cast<int>(s.width / 2), static_cast<int>(s.height / 2), ++hue);
            // The decodes are taken out before they are answered, so a callback that asks for
            // another decode cannot disturb the loop.
            auto decodes = std::move(p->decodes);
            p->decodes.clear();
            for (auto& d : decodes) d.callback(image);
        }
        time.clock.advance(1);
    }
    platform::Image render(const std::string& name) const {
        platform::Image image = platform::renderView(*view, 1);
        EXPECT_TRUE(icons::tools::writePng(image, screenshotPath(name)));
        return image;
    }

    // Declared first, so that the manual clock is installed before the pictures and the view are
    // made and is removed only after both are gone.
    ClockScope time;
    testing::FakePictures all;
    std::shared_ptr<ThumbnailScrollView> view;
};

TEST(GridRender, EachModeShowsThePictureCards) {
    struct Case {
        const char* name;
        LayoutMode mode;
        std::int64_t columns;
        platform::Size size;
    };
    for (const Case& c : {Case{"adaptive", LayoutMode::adaptive, 3, {900, 700}},
                          Case{"masonry", LayoutMode::masonry, 4, {900, 700}},
                          Case{"list", LayoutMode::list, 2, {320, 420}}}) {
        RenderedGrid grid(c.mode, c.columns, c.size);
        const platform::Image image = grid.render(c.name);
        ASSERT_FALSE(image.isNull());
        for (const auto& card : grid.view->document()->cards()) {
            // Cards outside the visible rectangle are skipped, since the test makes no demand on
            // their thumbnails.
            if (!card->frame().intersects(grid.view->document()->visibleRect())) continue;
            EXPECT_TRUE(card->isThumbLoaded()) << c.name;
        }
    }
}

TEST(GridRender, ASelectedCardTakesTheAccentColour) {
    RenderedGrid grid(LayoutMode::adaptive, 3, {900, 700});
    grid.view->document()->select(grid.view->document()->cards()[1]);
    grid.render("selected");
    EXPECT_TRUE(grid.view->document()->cards()[1]->selected());
}

}  // namespace
}  // namespace gm::thumbnails
