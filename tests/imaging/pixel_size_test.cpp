// SPDX-License-Identifier: MIT
#include "imaging/pixel_size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gm::imaging {
namespace {

// Checks the size arithmetic of PixelSize against worked numbers: a table for decodeSize and
// maxPixel, then single tests for fitting, scaling, size limits and conversion to integers. Each
// DecodeCase pairs a picture, a box, a fill choice and a level with the size and longest side
// expected. Expected values are exact, so a change in rounding direction shows up here.
struct DecodeCase {
    Size picture;
    Size box;
    bool contain;
    std::int64_t level;
    Size decode;
    std::int64_t maxPixel;
};

// The worked values of the decode-size table.
const DecodeCase kDecodeCases[] = {
    {{4000, 3000}, {400, 300}, true, 0, {400, 300}, 400},
    {{6000, 4000}, {1000, 1000}, true, 0, {1011, 674}, 1011},
    {{6000, 4000}, {1000, 1000}, false, 0, {1510.5, 1007}, 1510},
    {{6000, 4000}, {100, 100}, true, 0, {246, 164}, 246},
    {{6000, 4000}, {1000, 1000}, true, 4, {3000, 2000}, 3000},
    {{10000, 10000}, {1000, 1000}, true, 2, {7072, 7072}, 7072},
    {{6000, 4000}, {100, 100}, true, 1, {6000, 4000}, 6000},
    {{6000, 4000}, {8000, 8000}, true, 0, {6000, 4000}, 6000},
    // A box with a 0 side decodes nothing, except at level 1.
    {{6000, 4000}, {0, 100}, true, 0, {0, 0}, 0},
    {{6000, 4000}, {0, 100}, true, 1, {6000, 4000}, 6000},
};

TEST(PixelSizeTest, DecodeSizeTable) {
    for (const auto& c : kDecodeCases) {
        const PixelSize size(c.picture);
        const Size decode = size.decodeSize(c.contain, c.level, c.box);
        EXPECT_DOUBLE_EQ(decode.width, c.decode.width) << c.picture.width << " in " << c.box.width;
        EXPECT_DOUBLE_EQ(decode.height, c.decode.height)
            << c.picture.width << " in " << c.box.width;
        // The longest side is a whole number even when the decode size isn't: 1510.5 x 1007 gives
        // 1510.
        EXPECT_EQ(size.maxPixel(c.contain, c.level, c.box), c.maxPixel);
    }
}

// Zero stands for a ratio that can't be computed, and fitted and cover then give an empty size.
// The original mode needs no ratio, so it still returns 100 x 0.
TEST(PixelSizeTest, ZeroHeightHasNoRatioAndFitsNothing) {
    const PixelSize size(100, 0);
    EXPECT_EQ(size.ratio(), 0);
    EXPECT_EQ(size.fitted(true, {50, 50}), (Size{0, 0}));
    EXPECT_EQ(size.sizeForMode(PixelSize::FillMode::cover, {50, 50}), (Size{0, 0}));
    EXPECT_EQ(size.sizeForMode(PixelSize::FillMode::original, {50, 50}), (Size{100, 0}));
}

TEST(PixelSizeTest, FittedKeepsAnExactBoxUnrounded) {
    const PixelSize size(2000, 1000);
    // At a ratio of 2, a width of 301 needs a height of 150.5, which is just the box, so the half
    // pixel stays. Given the width alone, the height is cut to 150.
    EXPECT_EQ(size.fitted(true, {301, 150.5}), (Size{301, 150.5}));
    EXPECT_EQ(size.sizeForWidth(301), (Size{301, 150}));
}

TEST(PixelSizeTest, ScaledRoundsDownExceptForOne) {
    const PixelSize size(10.5, 7.25);
    EXPECT_EQ(size.scaled(1), (Size{10.5, 7.25}));
    // 7.25 doubled is 14.5, cut to 14, while a factor of 1 above keeps both fractions.
    EXPECT_EQ(size.scaled(2), (Size{21, 14}));
}

TEST(PixelSizeTest, ContainInNeverEnlarges) {
    const PixelSize size(300, 200);
    EXPECT_EQ(size.sizeForMode(PixelSize::FillMode::containIn, {1000, 1000}), (Size{300, 200}));
    // The width limits here: 250 * 200 / 300 is 166.67, cut to 166.
    EXPECT_EQ(size.sizeForMode(PixelSize::FillMode::containIn, {250, 1000}), (Size{250, 166}));
}

TEST(PixelSizeTest, SizeForMaxPixel) {
    EXPECT_EQ(PixelSize(800, 800).sizeForMaxPixel(500), (Size{500, 500}));
    EXPECT_EQ(PixelSize(3000, 6000).sizeForMaxPixel(500), (Size{250, 500}));
    EXPECT_EQ(PixelSize(3000, 6000).sizeForMaxPixel(std::nullopt), (Size{3000, 6000}));
    // The area is that of the limited size, 250 * 500, not of the picture.
    EXPECT_EQ(PixelSize(3000, 6000).areaForMaxPixel(500), 125000);
    // 229.95 either way round: rounded, not truncated.
    EXPECT_EQ(PixelSize(2013, 2241).sizeForMaxPixel(256), (Size{230, 256}));
    EXPECT_EQ(PixelSize(2241, 2013).sizeForMaxPixel(256), (Size{256, 230}));
}

TEST(PixelSizeTest, ConversionsClampInsteadOfStopping) {
    const double huge = std::numeric_limits<double>::infinity();
    // Converting an infinite or NaN double to an integer is undefined in C++, so these values need
    // a defined result: the largest integer for infinity, 0 for NaN. The area below overflows too,
    // as 1e300 squared exceeds a double.
    EXPECT_EQ(PixelSize(huge, 1).maxSide(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(PixelSize(std::nan(""), 1).maxSide(), 0);
    EXPECT_EQ(PixelSize(1e300, 1e300).areaForMaxPixel(std::nullopt),
              std::numeric_limits<std::int64_t>::max());
}

}  // namespace
}  // namespace gm::imaging
