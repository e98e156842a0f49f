// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/image.h"

using namespace gm::platform;

// Checks that copies of an image share one counted pixel store, that unusable sizes or data give a
// null image, and that colors pack into 32-bit ARGB.
TEST(Image, CopiesShareThePixelsAndCountOwners) {
    const Image a = Image::filled(4, 3, 0xff102030u);
    EXPECT_EQ(a.useCount(), 1);
    {
        const Image b = a;
        EXPECT_EQ(a.useCount(), 2);
        EXPECT_EQ(a, b);
    }
    EXPECT_EQ(a.useCount(), 1);
    EXPECT_EQ(a.pixel(3, 2), 0xff102030u);
    EXPECT_EQ(a.estimatedMemorySize(), 4u * 3u * 8u);
}

TEST(Image, RejectsBadSizesAndReadsRowsWithStride) {
    EXPECT_TRUE(Image::filled(0, 3, 0).isNull());
    EXPECT_TRUE(Image::fromPremultipliedArgb(2, 2, 4, nullptr).isNull());
    // The stride of 12 bytes is three 4-byte pixels, so each 99 is padding; ignoring the stride
    // would read 99 at (0, 1) instead of 3.
    std::vector<std::uint32_t> rows = {1, 2, 99, 3, 4, 99};  // two rows of two, stride three
    const Image image =
        Image::fromPremultipliedArgb(2, 2, 12, reinterpret_cast<const std::uint8_t*>(rows.data()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(1, 0), 2u);
    EXPECT_EQ(image.pixel(0, 1), 3u);
    EXPECT_EQ(image.pixel(5, 5), 0u);
}

TEST(Color, PacksToArgb32) {
    EXPECT_EQ((Color{1, 0, 0, 1}).argb32(), 0xffff0000u);
    // Zero alpha leaves the color channels at 0x80, so packing does not premultiply.
    EXPECT_EQ(Color::gray(0.5, 0).argb32(), 0x00808080u);
}
