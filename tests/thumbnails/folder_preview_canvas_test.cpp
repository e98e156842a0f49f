// SPDX-License-Identifier: MIT
#include "thumbnails/folder_preview_canvas.h"

#include <gtest/gtest.h>

namespace gm::thumbnails {
namespace {

using platform::Image;
using platform::Rect;

// Pixels are 0xAARRGGBB, so both colours are fully opaque.
constexpr std::uint32_t kRed = 0xffff0000;
constexpr std::uint32_t kBlue = 0xff0000ff;

// Pixels are counted from the canvas's top row; the canvas itself is y-up.
std::uint32_t pixelAtYUp(const Image& image, int x, int y) {
    return image.pixel(x, image.height() - 1 - y);
}

TEST(FolderPreviewCanvas, PlacesPicturesAHundredTimesTheirSizeWithinTheBox) {
    struct Case {
        platform::Size pixels;
        Rect expected;
    };
    // The box is 558 x 516, 60% of the 930 x 860 canvas, and each picture is centred on (465,
    // 387). The first two pictures would be far too large at a hundredfold and are shrunk to the
    // box's width or height; the 5 x 4 one fits and shows the plain factor, 500 x 400.
    for (const Case& c :
         {Case{{300, 200}, {186, 201, 558, 372}}, Case{{200, 300}, {293, 129, 344, 516}},
          Case{{5, 4}, {215, 187, 500, 400}}}) {
        const Rect r = FolderPreviewCanvas::pictureRect(c.pixels);
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-9) << c.pixels.width;
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-9) << c.pixels.width;
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-9) << c.pixels.width;
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-9) << c.pixels.width;
    }
}

TEST(FolderPreviewCanvas, TiltsEachPositionATenthMoreWithHundredthsOnTop) {
    EXPECT_DOUBLE_EQ(FolderPreviewCanvas::tilt(1, 0), 0.1);
    // Position 4 gives 0.4 and nine hundredths add 0.09.
    EXPECT_DOUBLE_EQ(FolderPreviewCanvas::tilt(4, 9), 0.49);
    // The value is random, so the range 0 to 9 is sampled many times rather than proved.
    for (int i = 0; i < 200; ++i) {
        const int r = FolderPreviewCanvas::randomHundredths();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 9);
    }
}

TEST(FolderPreviewCanvas, DrawsThePictureOnALightGreyMatWithAShadowAround) {
    const Image canvas = FolderPreviewCanvas::compose({}, Image::filled(300, 200, kRed), 0);
    ASSERT_EQ(canvas.width(), 930);
    ASSERT_EQ(canvas.height(), 860);
    EXPECT_EQ(pixelAtYUp(canvas, 465, 387), kRed);           // the picture's centre
    const std::uint32_t mat = pixelAtYUp(canvas, 181, 387);  // 5 points left of the picture
    EXPECT_EQ(mat >> 24, 0xffu);
    // The mat is a 0.9 grey, about 229.5 per channel; the tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(double((mat >> 16) & 0xff), 0.9 * 255, 2);
    const std::uint32_t shadow = pixelAtYUp(canvas, 172, 387);  // just off the mat
    // Partial alpha, neither 0 nor 255, is what tells the shadow from the mat and from the empty
    // canvas.
    EXPECT_GT(shadow >> 24, 0u);
    EXPECT_LT(shadow >> 24, 0xffu);
    EXPECT_EQ(pixelAtYUp(canvas, 5, 5), 0u);  // transparent far away
}

TEST(FolderPreviewCanvas, ThePreviousCanvasLiesOverTheNewPicture) {
    const Image first = FolderPreviewCanvas::compose({}, Image::filled(300, 200, kRed), 0);
    const Image second = FolderPreviewCanvas::compose(first, Image::filled(300, 200, kBlue), 0.3);
    // Both pictures cover the centre, so red here proves that the older canvas is on top.
    EXPECT_EQ(pixelAtYUp(second, 465, 387), kRed);
    // Where only the turned blue picture reaches (below the red one's bottom-right corner).
    bool blueShows = false;
    // A coarse scan, every fourth pixel, that stops at the first hit. It looks for exact blue,
    // which only occurs where neither the red picture, its mat nor its shadow is drawn over the
    // new one.
    for (int x = 600; x < 800 && !blueShows; x += 4) {
        for (int y = 150; y < 420 && !blueShows; y += 4)
            blueShows = pixelAtYUp(second, x, y) == kBlue;
    }
    EXPECT_TRUE(blueShows);
}

TEST(FolderPreviewCanvas, AFailedDecodeAddsNothing) {
    const Image first = FolderPreviewCanvas::compose({}, Image::filled(300, 200, kRed), 0);
    const Image same = FolderPreviewCanvas::compose(first, {}, 0.2);
    // The points sample the picture's centre, the mat, the empty corner and another spot inside
    // the picture.
    for (auto [x, y] : {std::pair{465, 387}, {181, 387}, {5, 5}, {700, 300}}) {
        EXPECT_EQ(pixelAtYUp(same, x, y), pixelAtYUp(first, x, y)) << x << "," << y;
    }
}

TEST(FolderPreviewCanvas, BlursEachMatSizeOnceAndKeepsIt) {
    // Shadows are kept between calls, so those left by other tests have to go before counting.
    // `shadowsMade` is read as a difference, which holds whatever its starting value is.
    FolderPreviewCanvas::forgetShadows();
    const auto before = FolderPreviewCanvas::shadowsMade();
    Image canvas;
    for (int i = 0; i < 4; ++i) {
        canvas = FolderPreviewCanvas::compose(canvas, Image::filled(30, 20, kRed), 0.1 * i);
    }
    // Four different tilts share one shadow, so the tilt does not decide whether a new one is
    // made; the upright picture below has another mat size and does need one.
    EXPECT_EQ(FolderPreviewCanvas::shadowsMade() - before, 1u);
    FolderPreviewCanvas::compose(canvas, Image::filled(20, 30, kBlue), 0.2);
    EXPECT_EQ(FolderPreviewCanvas::shadowsMade() - before, 2u);
    EXPECT_EQ(FolderPreviewCanvas::keptShadowCount(), 2u);
}

}  // namespace
}  // namespace gm::thumbnails
