// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "platform/dispatch/dispatch.h"

namespace gm::imaging {
namespace {

// Takes one picture through the whole path: Qt writes a JPEG, the pool hands out its reference,
// the reference loads it, and a thumbnail request delivers an image that is then found in the
// cache.
TEST(ImageSourceSmokeTest, DecodesAJpegWrittenByQt) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/smoke.jpg";
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 30));
    ASSERT_TRUE(picture.save(file, "JPEG"));
    auto ref = ImageRefPool::getIfPicture(file.toStdString());
    ASSERT_NE(ref, nullptr);
    // While the first reference is held, asking again for the path gives the same object.
    EXPECT_EQ(ref, ImageRefPool::getIfPicture(file.toStdString()));
    auto source = std::dynamic_pointer_cast<ImageSource>(ref);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->load(), ref);
    EXPECT_EQ(source->pixelSize(), PixelSize(320, 200));
    platform::Image decoded;
    bool done = false;
    ref->loadCGImage(
        ref, 0, 64,
        [&](WorkResult r) {
            // The pointer form of any_cast gives null for another content type, so decoded then
            // stays null.
            if (auto image = std::any_cast<platform::Image>(&r)) decoded = *image;
            done = true;
        },
        nullptr);
    ASSERT_TRUE(platform::runMainUntil([&] { return done; }, 20));
    ASSERT_FALSE(decoded.isNull());
    // The longest side becomes 64: 320 x 200 times 0.2 is 64 x 40.
    EXPECT_EQ(decoded.width(), 64);
    EXPECT_EQ(decoded.height(), 40);
    EXPECT_EQ(ref->cachedThumbnail(0, 64), decoded);
}

}  // namespace
}  // namespace gm::imaging
