// SPDX-License-Identifier: MIT
#include "thumbnails/folder_icon.h"

#include <gtest/gtest.h>

namespace gm::thumbnails {
namespace {

using platform::Rect;
using platform::Size;

// Compares side by side, so a failure names the side that is off. A tolerance of 0 asks for
// exactly equal values.
void expectRect(const Rect& actual, const Rect& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

// At 93 x 100 the icon is 86 tall and the spare 14 is split, giving y = 7. At 22 x 22 the exact
// height would be 20.34 and the gap 0.83; the expected 20 and 0 show that fractions are dropped,
// not rounded up.
struct IconRectCase {
    Size layer;
    Rect expected;
};

class IconRectTest : public ::testing::TestWithParam<IconRectCase> {};

TEST_P(IconRectTest, TakesTheFullWidthAndTheFolderProportionCentred) {
    expectRect(FolderIcon::iconRect(GetParam().layer), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconRectTest,
                         ::testing::Values(IconRectCase{{93, 86}, {0, 0, 93, 86}},
                                           IconRectCase{{93, 100}, {0, 7, 93, 86}},
                                           IconRectCase{{22, 22}, {0, 0, 22, 20}}));

// The picture fits into 70% of the 93 x 86 icon, 65.1 x 60.2. Aspect 1.5 is bound by width: 65.1 /
// 1.5 = 43.4 tall, centred at y = 21.3 and lowered by 4.34 to 25.64. Aspect 0.75 is bound by
// height: 60.2 tall and 45.15 wide.
struct FrontCase {
    double aspect;
    Rect expected;
};

class FrontPictureTest : public ::testing::TestWithParam<FrontCase> {};

TEST_P(FrontPictureTest, SitsCentredATenthOfItsHeightLow) {
    expectRect(FolderIcon::frontPictureFrame({0, 0, 93, 86}, GetParam().aspect),
               GetParam().expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Aspects, FrontPictureTest,
                         ::testing::Values(FrontCase{1.5, {13.95, 25.64, 65.1, 43.4}},
                                           FrontCase{0.75, {23.925, 18.92, 45.15, 60.2}}));

TEST(FolderIconPath, FillsTheDesignBoxAtItsOwnSize) {
    // The folder's outline spans x 1..92 and y 1..85 of its 93 x 86 box.
    expectRect(FolderIcon::path(FolderIconKind::folder, {0, 0, 93, 86}).bounds(), {1, 1, 91, 84},
               0.05);
    expectRect(FolderIcon::path(FolderIconKind::zip, {0, 0, 32, 32}).bounds(), {0, 0, 32, 32},
               1e-9);
}

TEST(FolderIconPath, MovesToARectOfTheDesignSizeElsewhere) {
    // Same size as the design box, so nothing is scaled: the outline's 1 to 85 only shifts by 7,
    // to 8 and 92.
    const Rect b = FolderIcon::path(FolderIconKind::folder, {0, 7, 93, 86}).bounds();
    EXPECT_NEAR(b.y(), 8, 0.05);
    EXPECT_NEAR(b.maxY(), 92, 0.05);
}

TEST(FolderIconPath, IsCentredAndUniformlyScaledInAnyRect) {
    // A wide rect: scaled by its height (2x), centred across.
    const Rect b = FolderIcon::path(FolderIconKind::zip, {10, 0, 100, 64}).bounds();
    // The 32-unit shape becomes 64 wide, and the 36 left over is halved: x = 10 + 18 = 28.
    expectRect(b, {28, 0, 64, 64}, 1e-9);
}

TEST(FolderIconPath, NeverDriftsHoweverOftenCardsOfOtherSizesAskForIt) {
    const Rect small{0, 0, 22, 20}, large{0, 7, 300, 277.4};
    const Rect first = FolderIcon::path(FolderIconKind::folder, large).bounds();
    // The results are dropped on purpose: only a lasting effect of these calls on a shared shape
    // could matter. Widths cycle through seven values from 93 to 95.22, so sizes keep changing
    // between requests.
    for (int i = 0; i < 500; ++i) {
        FolderIcon::path(FolderIconKind::folder, small);
        FolderIcon::path(FolderIconKind::folder, {0, 0, 93 + i % 7 * 0.37, 86});
        FolderIcon::path(FolderIconKind::folder, large);
    }
    // Zero tolerance, because scaling a kept shape back and forth would leave small rounding
    // errors.
    expectRect(FolderIcon::path(FolderIconKind::folder, large).bounds(), first, 0);
}

TEST(FolderIconPath, AnEmptyRectGivesNoShapeAndHarmsNoLaterOne) {
    EXPECT_TRUE(FolderIcon::path(FolderIconKind::zip, {0, 0, 0, 40}).isEmpty());
    EXPECT_TRUE(FolderIcon::path(FolderIconKind::zip, {0, 0, 40, 0}).isEmpty());
    // A normal request after the empty ones shows that no zero scale was carried over.
    expectRect(FolderIcon::path(FolderIconKind::zip, {0, 0, 32, 32}).bounds(), {0, 0, 32, 32});
}

TEST(FolderIconPath, LeavesTheZipperOpenUnderTheNonZeroRule) {
    // Drawn at its design size, so the points below are in the shape's own units. Under the
    // non-zero rule a hole stays open only if it is wound against the outline around it.
    const platform::Path zip = FolderIcon::path(FolderIconKind::zip, {0, 0, 32, 32});
    EXPECT_TRUE(zip.contains({5, 5}));
    EXPECT_FALSE(zip.contains({16, 19}));  // the pull tab
    EXPECT_FALSE(zip.contains({17, 5}));   // a tooth right of the middle
    EXPECT_FALSE(zip.contains({15, 3}));   // a tooth left of it
    EXPECT_TRUE(zip.contains({17, 3}));    // between two teeth
}

}  // namespace
}  // namespace gm::thumbnails
