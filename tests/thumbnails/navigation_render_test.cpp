// SPDX-License-Identifier: MIT
// Draws folder and archive cards and the side bar in its three styles offscreen
// and keeps the pictures for a look (GM_SCREENSHOT_DIR, else the test's
// temporary folder).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "fakes/fake_scanner.h"
#include "icons/png_file.h"
#include "navigation_fakes.h"
#include "platform/dispatch/timers.h"
#include "platform/views/view_snapshot.h"
#include "sources/scanner_zip.h"
#include "still_image_ref.h"
#include "thumbnails/picture_navigation.h"
#include "thumbnails/thumbnail_folder.h"
#include "thumbnails/thumbnail_scroll_view.h"

namespace gm::thumbnails {
namespace {

using sources::testing::FakeScanner;
using testing::StillImageRef;

// Builds cards and side bars from scanners filled in memory, runs their loading and layout on a
// hand-driven clock, then draws the settled view and writes it as a PNG. The pictures are for a
// person to look at; the checks cover titles, card counts and rough geometry, not pixels. Each
// test goes through the same order: make the scanners, hand them to a view, settle, then save.
// Saving before settling would draw a list that may still be loading.
constexpr std::uint32_t kColours[] = {0xffd05a3c, 0xff3c8cd0, 0xff58b060, 0xffe0b040,
                                      0xff9060c0, 0xff40b0b0, 0xffc04080};

// The variable is read on each call and the folder is created if needed, so a fresh directory may
// be named without making it first.
std::string screenshotPath(const std::string& name) {
    const char* dir = std::getenv("GM_SCREENSHOT_DIR");
    const std::string folder = dir ? dir : ::testing::TempDir();
    std::filesystem::create_directories(folder);
    return folder + "/" + name + ".png";
}

class NavigationRender : public ::testing::Test {
  protected:
    // Sub-folders come from a recursive call that leaves folders at 0, so the nesting ends after
    // one level. Asking for 3 folders gives albums of 3, 5 and 7 pictures.
    std::shared_ptr<FakeScanner> folder(const std::string& url, int pictures, int folders = 0) {
        auto scanner = FakeScanner::make(url);
        sources::ScannerList dirs;
        for (int i = 0; i < folders; ++i) {
            dirs.push_back(folder(url + "/Album " + std::to_string(i + 1), 3 + 2 * i));
        }
        sources::ImageList images;
        for (int i = 0; i < pictures; ++i) {
            // Indexes 1, 4, 7 and so on are upright, the others lie flat, so a row or column mixes
            // both shapes.
            const bool tall = i % 3 == 1;
            // The length of the address shifts the starting colour, which keeps folders from
            // looking alike: "/home/u/Summer" has 14 characters and starts at colour 0,
            // "/home/u/One" has 11 and starts at colour 4.
            images.push_back(StillImageRef::make(url + "/IMG_" + std::to_string(1000 + i) + ".jpg",
                                                 tall ? 200 : 300, tall ? 300 : 200,
                                                 kColours[(i + url.size()) % 7]));
        }
        scanner->prepare(images, dirs);
        scanner->load();
        // Holds each scanner until the fixture ends, so its lifetime does not depend on what the
        // views keep.
        keep.push_back(scanner);
        return scanner;
    }
    // Runs 60 steps of 0.05, which is 3 seconds of manual time, without real waiting. Each step
    // moves the clock, fires a frame and then lays out, so that layout sees whatever the timers
    // have just changed.
    void settle(ThumbnailDocument& document) {
        for (int i = 0; i < 60; ++i) {
            clock.clock.advance(0.05);
            clock.clock.fireFrame();
            document.layoutIfNeeded();
        }
    }
    // A failed write is reported but does not end the test, and the drawn image is returned for
    // further checks either way.
    platform::Image save(const platform::View& view, const std::string& name) {
        const platform::Image image = platform::renderView(view, 2);
        EXPECT_TRUE(icons::tools::writePng(image, screenshotPath(name)));
        return image;
    }

    platform::ManualClockScope clock;
    std::vector<sources::ScannerPtr> keep;
};

TEST_F(NavigationRender, FolderAndArchiveCards) {
    auto scroll = std::make_shared<ThumbnailScrollView>(platform::Rect{0, 0, 760, 260});
    const auto& document = scroll->document();
    document->setLayoutMode(LayoutMode::adaptive);
    document->setCardColumn(4);
    // The size given is one and a half times 2 to the 30th bytes, which the card's title must show
    // as 1.5GB.
    const auto zip =
        sources::ScannerZip::init("/home/u/Holiday photos.zip", (1ull << 30) + (1ull << 29),
                                  nullptr, foundation::ScannerSortKey::name);
    // Listed here, so that no listing work runs on the shared queue under the test's clock.
    zip->load();
    // The cards are read back by position, so the archive has to stay at index 3. The folders hold
    // seven pictures, one and none, to show a full, a single and an empty cover.
    const std::vector<ThumbnailItem> items = {sources::ScannerPtr(folder("/home/u/Summer", 7)),
                                              sources::ScannerPtr(folder("/home/u/One", 1)),
                                              sources::ScannerPtr(folder("/home/u/Empty", 0)),
                                              sources::ScannerPtr(zip)};
    // Display is held back until the reload's completion releases it; settling then lets the cards
    // appear before the drawing.
    document->setPauseDisplay(true);
    scroll->reloadItems(
        items, 0, [&](bool) { document->setPauseDisplay(false); }, 2.0);
    settle(*document);
    ASSERT_EQ(document->cards().size(), 4u);
    EXPECT_EQ(document->cards()[3]->titleLayer()->string(), "Holiday photos.zip (1.5GB)");
    const platform::Image image = save(*scroll, "folder_cards");
    EXPECT_FALSE(image.isNull());
}

TEST_F(NavigationRender, SideBarInEachStyle) {
    auto host = std::make_shared<testing::FakeNavigationHost>();
    const char* names[] = {"navigation_list", "navigation_column", "navigation_masonry"};
    for (std::int64_t style = 0; style < 3; ++style) {
        // A new bar for each style, so no layout or selection carries over from the style before.
        // The host is shared by all three.
        auto bar = PictureNavigation::make({0, 0, 260, 620});
        bar->setHost(host);
        bar->setStyleFlag(style);
        bar->show(folder("/home/u/Pictures/Trips", 6, 3));
        settle(*bar->thumbScroll()->document());
        const auto& document = bar->thumbScroll()->document();
        // The three albums take indexes 0 to 2, so index 4 is the second picture, an upright one.
        // Selecting it puts the selection mark in the saved image.
        document->select(document->cards()[4]);
        EXPECT_FALSE(save(*bar, names[style]).isNull());
        // The list has one column of rows with small thumbnails beside their titles, the
        // single column shows each picture across the bar, the masonry sets them side by side.
        std::set<double> columns;
        // Left edges are gathered in a set, so cards in the same column count once and the set's
        // size is the number of columns.
        double widestThumb = 0;
        for (const auto& card : document->cards()) {
            columns.insert(card->frame().minX());
            widestThumb = std::max(widestThumb, card->thumbFrameInDocument().width());
        }
        // Three albums and six pictures.
        EXPECT_EQ(document->cards().size(), 9u) << names[style];
        EXPECT_EQ(columns.size(), style == 2 ? 2u : 1u) << names[style];
        // The limits are a third and two thirds of the bar's 260 points: a list thumbnail stays
        // under about 87, a single-column one goes over about 173. The masonry is judged by its
        // two columns alone.
        if (style == 0) {
            EXPECT_LT(widestThumb, 260 / 3.0) << names[style];
        } else if (style == 1) {
            EXPECT_GT(widestThumb, 260 * 2 / 3.0) << names[style];
        }
    }
}

}  // namespace
}  // namespace gm::thumbnails
