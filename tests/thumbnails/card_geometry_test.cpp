// SPDX-License-Identifier: MIT
#include "thumbnails/card_geometry.h"

#include <gtest/gtest.h>

namespace gm::thumbnails {
namespace {

using imaging::PixelSize;

TEST(CardGeometry, GridInsetsFollowTheDocumentWidth) {
    struct Case {
        std::optional<double> container;
        double side;
    };
    // The side inset grows with the container width, from 1 at 100 to 4 at 1000 and 10 at 2600,
    // and is 2 while the width is unknown. The 20 at the bottom stays the same.
    for (const Case& c : {Case{std::nullopt, 2}, Case{1000, 4}, Case{100, 1}, Case{2600, 10}}) {
        CardGeometry card;
        card.containerWidth = c.container;
        EXPECT_EQ(card.padding(), (Insets{c.side, c.side, 20, c.side}));
    }
}

TEST(CardGeometry, ListInsetsAreSymmetric) {
    CardGeometry card;
    card.smaller = true;
    EXPECT_EQ(card.padding(), (Insets{4, 10, 4, 10}));
}

TEST(CardGeometry, LayoutToWidthNeverGrowsPastThePicturesPixels) {
    CardGeometry card;
    card.containerWidth = 1000;
    card.setThumbAspect(PixelSize(400, 300));
    ASSERT_TRUE(card.layoutToWidth(1000, {5, 7}));
    // At width 1000 the insets leave 992, but the picture stops at its own 300 pixels of height:
    // 300 + 4 + 20 = 324. With thumbResize it fills the 992: 992 * 3 / 4 = 744.
    EXPECT_EQ(card.frame, Rect(5, 7, 1000, 324));
    card.thumbResize = true;
    ASSERT_TRUE(card.layoutToWidth(1000, {0, 0}));
    EXPECT_EQ(card.frame, Rect(0, 0, 1000, 744 + 24));
}

TEST(CardGeometry, LayoutToHeightAddsTheInsetsOutside) {
    CardGeometry card;
    card.containerWidth = 1000;
    card.setThumbAspect(PixelSize(300, 200));
    // The width comes from the uncut height, 100.7 * 1.5 = 151, while the height itself drops its
    // fraction to 100.
    ASSERT_TRUE(card.layoutToHeight(100.7, {1, 2}));
    EXPECT_EQ(card.frame, Rect(1, 2, 151 + 8, 100 + 24));
}

TEST(CardGeometry, AZeroRatioLeavesTheAspectUnknown) {
    CardGeometry card;
    card.setThumbAspect(PixelSize(300, 0));
    EXPECT_FALSE(card.thumbAspect());
    card.frame = Rect(1, 1, 5, 5);
    // Without an aspect both layouts fail and must leave the old frame alone.
    EXPECT_FALSE(card.layoutToWidth(100, {0, 0}));
    EXPECT_FALSE(card.layoutToHeight(100, {0, 0}));
    EXPECT_EQ(card.frame, Rect(1, 1, 5, 5));
    EXPECT_FALSE(card.isLaidOut());
}

TEST(CardGeometry, ListRowThumbnailIsASquareAtTheLeft) {
    CardGeometry card;
    card.smaller = true;
    card.setThumbAspect(PixelSize(300, 200));
    card.frame = Rect(6, 6, 400, 30);
    // The side is the row height less the insets, 30 - 4 - 4 = 22, whatever the picture's ratio.
    EXPECT_EQ(card.thumbRectIn({400, 30}), Rect(10, 4, 22, 22));
}

}  // namespace
}  // namespace gm::thumbnails
