// SPDX-License-Identifier: MIT
// Decoded pixels come out in the platform's order, translucent ones premultiplied, the same
// whether a decode runs on one thread or on several; a JPEG scaled down in its decoder comes out
// at exactly the asked size; and the decode-threads scope of a thread.

#include <gtest/gtest.h>

#include <QImage>
#include <thread>

#include <QBuffer>
#include <QFile>
#include <cstdlib>

#include "imaging/image_fixtures.h"
#include "platform/imageio/orientation_writer.h"
#include "platform/imageio/picture_source.h"

namespace gm::imaging {
namespace {

using platform::DecodeThreadsScope;

// Four quadrants of known colours; the right half of the lower row is half transparent when
// `translucent` is set.
std::string writeQuadrants(const std::string& name, bool translucent) {
    QImage picture(40, 30, QImage::Format_ARGB32);
    const QRgb colours[] = {qRgba(200, 100, 50, 255), qRgba(10, 220, 30, 255),
                            qRgba(0, 0, 255, 255), qRgba(240, 16, 128, translucent ? 128 : 255)};
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) picture.setPixel(x, y, colours[(y / 15) * 2 + x / 20]);
    }
    const std::string path = testing::scratchFolder() + "/" + name;
    EXPECT_TRUE(picture.save(QString::fromStdString(path)));
    return path;
}

platform::Image decode(const std::string& path, std::int64_t maxPixel, int threads) {
    const DecodeThreadsScope scope(threads);
    auto source = platform::PictureSource::openFile(path);
    return source ? source->thumbnail(0, maxPixel, false) : platform::Image();
}

struct PixelCase {
    const char* name;
    bool translucent;
    int threads;
};

const PixelCase kPixelCases[] = {
    {"opaque-one-thread.png", false, 1},
    {"opaque-four-threads.png", false, 4},
    {"translucent-one-thread.png", true, 1},
    {"translucent-four-threads.png", true, 4},
};

TEST(DecodedPixelsTest, QuadrantsKeepTheirColoursInThePlatformOrder) {
    for (const auto& c : kPixelCases) {
        SCOPED_TRACE(c.name);
        const platform::Image image = decode(writeQuadrants(c.name, c.translucent), 0, c.threads);
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.width(), 40);
        ASSERT_EQ(image.height(), 30);
        EXPECT_EQ(image.pixel(5, 5), 0xffc86432u);
        EXPECT_EQ(image.pixel(35, 5), 0xff0adc1eu);
        EXPECT_EQ(image.pixel(5, 25), 0xff0000ffu);
        const QRgb last = c.translucent ? qPremultiply(qRgba(240, 16, 128, 128)) : 0xfff01080u;
        EXPECT_EQ(image.pixel(35, 25), last);
    }
}

TEST(DecodedPixelsTest, AShrunkDecodeIsTheSameOnOneThreadAndOnSeveral) {
    const std::string path = writeQuadrants("shrunk.png", true);
    const platform::Image one = decode(path, 20, 1);
    const platform::Image several = decode(path, 20, 3);
    ASSERT_FALSE(one.isNull());
    ASSERT_EQ(one.width(), 20);
    ASSERT_EQ(several.width(), one.width());
    ASSERT_EQ(several.height(), one.height());
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) ASSERT_EQ(several.pixel(x, y), one.pixel(x, y));
    }
}

// A 1600 x 1200 JPEG of four flat quadrants: red, green / blue, white.
QByteArray quadrantsJpeg() {
    QImage picture(1600, 1200, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(220, 30, 30), qRgb(30, 200, 40), qRgb(20, 40, 220),
                            qRgb(250, 250, 250)};
    for (int y = 0; y < 1200; ++y) {
        for (int x = 0; x < 1600; ++x) picture.setPixel(x, y, colours[(y / 600) * 2 + x / 800]);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "JPG", 92));
    return bytes;
}

bool near(std::uint32_t pixel, QRgb expected) {
    return std::abs(qRed(pixel) - qRed(expected)) <= 12 &&
           std::abs(qGreen(pixel) - qGreen(expected)) <= 12 &&
           std::abs(qBlue(pixel) - qBlue(expected)) <= 12 && qAlpha(pixel) == 255;
}

// Asked sizes that the decoder reaches by 1/8, 1/4 and 1/2 of the picture, exactly or with a
// resampling left over, and one it cannot reach by any of them.
TEST(DecodedPixelsTest, AJpegScaledInItsDecoderComesOutAtTheAskedSize) {
    const QByteArray jpeg = quadrantsJpeg();
    const std::string path = testing::scratchFolder() + "/quadrants.jpg";
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpeg);
    }
    const auto bytes = std::make_shared<const platform::Bytes>(jpeg.begin(), jpeg.end());
    const std::shared_ptr<platform::PictureSource> sources[] = {
        platform::PictureSource::openFile(path), platform::PictureSource::openData(bytes)};
    for (const auto& source : sources) {
        ASSERT_TRUE(source);
        for (const std::int64_t side : {199, 200, 400, 700, 800, 1000, 1600}) {
            SCOPED_TRACE(side);
            const platform::Image image = source->thumbnail(0, side, false);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.width(), side);
            EXPECT_EQ(image.height(), (side * 3 + 2) / 4);
            const int w = image.width();
            const int h = image.height();
            EXPECT_TRUE(near(image.pixel(w / 4, h / 4), qRgb(220, 30, 30)));
            EXPECT_TRUE(near(image.pixel(w * 3 / 4, h / 4), qRgb(30, 200, 40)));
            EXPECT_TRUE(near(image.pixel(w / 4, h * 3 / 4), qRgb(20, 40, 220)));
            EXPECT_TRUE(near(image.pixel(w * 3 / 4, h * 3 / 4), qRgb(250, 250, 250)));
        }
    }
}

TEST(DecodedPixelsTest, TheThreadsScopeNestsAndBelongsToItsThread) {
    EXPECT_EQ(DecodeThreadsScope::current(), 1);
    EXPECT_GE(DecodeThreadsScope::available(), 1);
    {
        const DecodeThreadsScope outer(4);
        EXPECT_EQ(DecodeThreadsScope::current(), 4);
        int elsewhere = 0;
        std::thread([&] { elsewhere = DecodeThreadsScope::current(); }).join();
        EXPECT_EQ(elsewhere, 1);
        {
            const DecodeThreadsScope inner(0);
            EXPECT_EQ(DecodeThreadsScope::current(), 1);
        }
        EXPECT_EQ(DecodeThreadsScope::current(), 4);
    }
    EXPECT_EQ(DecodeThreadsScope::current(), 1);
}

// The shorter side of a shrunk decode is rounded, not truncated: 2013 x 2241 at 256 is
// 229.95 x 256, so 230 x 256, whichever decoder shrinks it.
TEST(DecodedPixelsTest, AShrunkSideIsRounded) {
    QImage picture(2013, 2241, QImage::Format_RGB32);
    picture.fill(qRgb(30, 120, 200));
    for (const char* name : {"tall.png", "tall.jpg", "tall.bmp", "tall.tif", "tall.webp"}) {
        SCOPED_TRACE(name);
        const std::string path = testing::scratchFolder() + "/" + name;
        ASSERT_TRUE(picture.save(QString::fromStdString(path)));
        for (const int threads : {1, 4}) {
            const platform::Image image = decode(path, 256, threads);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.width(), 230);
            EXPECT_EQ(image.height(), 256);
        }
    }
    // Turned a quarter by its orientation, the JPEG comes out upright with the sides swapped.
    const std::string turned = testing::scratchFolder() + "/turned.jpg";
    ASSERT_TRUE(picture.save(QString::fromStdString(turned)));
    ASSERT_EQ(platform::writeOrientation(turned, 6).result,
              platform::OrientationWrite::Result::written);
    const platform::Image image = decode(turned, 256, 1);
    EXPECT_EQ(image.width(), 256);
    EXPECT_EQ(image.height(), 230);
}

}  // namespace
}  // namespace gm::imaging
