// SPDX-License-Identifier: MIT
// Decoded pixels come out in the platform's order, translucent ones premultiplied, the same
// whether a decode runs on one thread or on several; and the decode-threads scope of a thread.

#include <gtest/gtest.h>

#include <QImage>
#include <thread>

#include "imaging/image_fixtures.h"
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

}  // namespace
}  // namespace gm::imaging
