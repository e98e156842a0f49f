// SPDX-License-Identifier: MIT
// Hostile pictures fail cleanly, with bounded memory and no crash.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"

namespace gm::imaging {
namespace {

// Reads a high-water mark: ru_maxrss never falls when memory is freed, so the difference between
// two calls shows only growth past the earlier peak. Linux reports it in kilobytes, the unit in
// which the bound of 256 * 1024 below means 256 MiB.
long peakKilobytes() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Null when the pool returns nothing for the path or a reference of another kind, so each test
// asserts the pointer before using it.
std::shared_ptr<ImageSource> open(const std::string& name) {
    return std::dynamic_pointer_cast<ImageSource>(
        ImageRefPool::getIfPicture(testing::fixture(name)));
}

TEST(HostilePicturesTest, AZeroByteFileOpensNothing) {
    auto source = open("zero-bytes.jpg");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->load(), nullptr);
    // A failed load still counts as done: isLoaded() turns true although load() gave null, and
    // asking again gives null again.
    EXPECT_TRUE(source->isLoaded());
    EXPECT_EQ(source->load(), nullptr);
    EXPECT_EQ(source->pixelSize(), PixelSize(0, 0));
    EXPECT_TRUE(source->decode(0, 64).isNull());
    EXPECT_EQ(source->imageCount(), 0);
}

TEST(HostilePicturesTest, ATruncatedJpegDecodesAtMostWhatItHolds) {
    auto source = open("truncated.jpg");
    ASSERT_NE(source, nullptr);
    auto image = source->decode(0, std::nullopt);
    // Both outcomes pass: no image at all, or one of the full 64 x 48 size. An image cut down to
    // the rows present would fail.
    if (!image.isNull()) {
        EXPECT_EQ(image.width(), 64);
        EXPECT_EQ(image.height(), 48);
    }
}

TEST(HostilePicturesTest, ADamagedExifBlockIsMarkedAndThePixelsStillDecode) {
    auto source = open("exif-damaged.jpg");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->load(), nullptr);
    EXPECT_EQ(source->pixelSize(), PixelSize(64, 48));
    const auto properties = source->properties(0);
    ASSERT_TRUE(properties);
    EXPECT_TRUE(properties->count(platform::property::metadataDamaged));
    EXPECT_FALSE(properties->count(platform::property::gpsDictionary));
    const auto image = source->decode(0, std::nullopt);
    EXPECT_EQ(image.width(), 64);
    EXPECT_EQ(image.height(), 48);
    // The intact block of the same picture is not marked.
    auto intact = open("exif-south-west.jpg");
    ASSERT_NE(intact, nullptr);
    EXPECT_FALSE(intact->properties(0)->count(platform::property::metadataDamaged));
}

TEST(HostilePicturesTest, APngClaimingTenGigapixelsStaysBounded) {
    // Taken before the source is opened, so that the load and both refused decodes count towards
    // the growth.
    const long before = peakKilobytes();
    auto source = open("huge-claim.png");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->load(), nullptr);
    // The header's claim is reported as it stands, although 100000 x 100000 pixels at 8 bytes each
    // would need 80 GB.
    EXPECT_EQ(source->pixelSize(), PixelSize(100000, 100000));
    // A full-size decode is over the decode cap and refused before any pixel is read.
    EXPECT_TRUE(source->decode(0, std::nullopt).isNull());
    // A thumbnail streams the rows and stops where the data ends.
    EXPECT_TRUE(source->decode(0, 256).isNull());
    EXPECT_LT(peakKilobytes() - before, 256 * 1024);
}

TEST(HostilePicturesTest, NonPicturesWithPictureNamesOpenNothing) {
    const std::string folder = testing::scratchFolder();
    testing::writeBytes(folder + "/text.png", {'h', 'e', 'l', 'l', 'o'});
    testing::writeBytes(folder + "/script.bmp", {'#', '!', '/', 'b', 'i', 'n'});
    for (const char* name : {"/text.png", "/script.bmp"}) {
        auto source =
            std::dynamic_pointer_cast<ImageSource>(ImageRefPool::getIfPicture(folder + name));
        // The pool makes a source for either name; only load() finds that the bytes are no
        // picture.
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->load(), nullptr) << name;
        EXPECT_TRUE(source->decode(0, 64).isNull()) << name;
    }
}

}  // namespace
}  // namespace gm::imaging
