// SPDX-License-Identifier: MIT
#include "thumbnails/navigation_style.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "sources_test_support.h"

namespace gm::thumbnails {
namespace {

// Checks the rules behind the side bar's look and movement as plain functions, with no bar or
// window built. Most are tables of input and expected result, and each failure message carries the
// input so the failing row can be found. The first tests cover the style flag, the later ones the
// resize strip, the width offered during a drag and the folder that the back button leads to. The
// last one reads HOME and the real file systems of the machine.
TEST(NavigationStyles, EachFlagSetsColumnsModeAndSpacing) {
    struct Case {
        std::int64_t flag;
        std::int64_t column;
        LayoutMode mode;
        double space;
        icons::IconId icon;
    };
    for (const Case& c : {Case{0, 0, LayoutMode::list, 1, icons::IconId::style},
                          Case{1, 1, LayoutMode::masonry, 10, icons::IconId::soloDisplay},
                          Case{2, 2, LayoutMode::masonry, 10, icons::IconId::masonryDisplay}}) {
        const NavigationStyle& s = navigation::style(c.flag);
        EXPECT_EQ(s.cardColumn, c.column) << c.flag;
        EXPECT_EQ(s.layoutMode, c.mode) << c.flag;
        EXPECT_EQ(s.cardSpace, c.space) << c.flag;
        EXPECT_EQ(s.icon, c.icon) << c.flag;
    }
}

// A flag outside 0 to 2 goes to the nearest end, and style() clamps by itself, so callers may pass
// a raw stored value: -7 gives the list.
TEST(NavigationStyles, StoredFlagsOutsideTheThreeAreClamped) {
    EXPECT_EQ(navigation::clampStyle(5), 2);
    EXPECT_EQ(navigation::clampStyle(-1), 0);
    EXPECT_EQ(navigation::clampStyle(INT64_MIN), 0);
    EXPECT_EQ(navigation::style(-7).layoutMode, LayoutMode::list);
}

TEST(NavigationStyles, ToggleCyclesThroughTheThree) {
    EXPECT_EQ(navigation::nextStyle(0), 1);
    EXPECT_EQ(navigation::nextStyle(1), 2);
    EXPECT_EQ(navigation::nextStyle(2), 0);
}

// For a bar 250 wide the strip takes x from 240 up to but not including 250, and y from 0 up to
// but not including 600.
TEST(NavigationResizeStrip, IsTheRightmostTenPointsOverTheWholeHeight) {
    const platform::Rect strip = navigation::resizeStrip({250, 600});
    EXPECT_TRUE(strip.contains({245, 300}));   // 5 from the right edge
    EXPECT_FALSE(strip.contains({239, 300}));  // 11 from the right edge
    EXPECT_TRUE(strip.contains({240, 0}));     // left and bottom edges belong to it
    EXPECT_FALSE(strip.contains({250, 300}));  // the right edge does not
    EXPECT_FALSE(strip.contains({245, 600}));  // nor the top edge
}

// With a minimum of 200, a pointer left of half of it (100) closes the bar to 0, and from there up
// to 200 the minimum holds. Beyond that the width follows the pointer up to 20 short of the
// window: 390 in 400 gives 380. In a window of 210 that cap would be 190, and the minimum wins
// with 200.
TEST(NavigationResizeStrip, ADragProposesAWidthBetweenTheMinimumAndTheWindow) {
    struct Case {
        double x, content, width;
    };
    for (const Case& c :
         {Case{99, 1000, 0}, Case{100, 1000, 200}, Case{150, 1000, 200}, Case{350, 400, 350},
          Case{390, 400, 380}, Case{300, 210, 200}, Case{-40, 1000, 0}}) {
        EXPECT_EQ(navigation::proposedWidth(c.x, 200, c.content), c.width)
            << "x " << c.x << " in " << c.content;
    }
}

TEST(NavigationBack, StopsAtTheHomeFolderTheTopOfAFileSystemOrTheRoot) {
    // Fixes the home folder for this scope, so the results do not depend on who runs the test.
    sources::ScopedEnv home("HOME", "/home/u");
    const std::string onRoot = sources::folderOnTheRootFileSystem();
    ASSERT_FALSE(onRoot.empty()) << "no folder under / shares its file system";
    struct Case {
        std::optional<std::string> url;
        std::optional<std::string> parent;
    };
    // "/home/other" may go up because it is not the home folder itself. "/proc" has no parent here
    // since it is a mount of its own, while a folder sharing the root's file system leads to "/".
    for (const Case& c :
         {Case{"/home/u/pictures/trip", "/home/u/pictures"}, Case{"/home/u/pictures", "/home/u"},
          Case{"/home/u", std::nullopt}, Case{"/home/other", "/home"}, Case{onRoot, "/"},
          Case{onRoot + "/pictures", onRoot}, Case{"/proc/1", "/proc"},
          Case{"/proc", std::nullopt}, Case{"/", std::nullopt}, Case{std::nullopt, std::nullopt}}) {
        EXPECT_EQ(navigation::parentURL(c.url), c.parent) << c.url.value_or("(none)");
    }
}

}  // namespace
}  // namespace gm::thumbnails
