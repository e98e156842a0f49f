// SPDX-License-Identifier: MIT
// An open archive picture holds its whole entry until it is decoded: the pool counts those bytes
// like decoded frames, and a decoded picture keeps its frames and reads the entry again when it
// must.

#include <gtest/gtest.h>

#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_zip_source.h"
#include "platform/dispatch/timers.h"

namespace gm::imaging {
namespace {

// A small picture whose entry is far larger than any frame decoded from it: a JPEG followed by
// a megabyte of bytes that no decoder reads.
struct LongEntry {
    std::shared_ptr<ImageSource> picture;
    std::uint64_t bytes = 0;
};

LongEntry longEntry() {
    const std::string folder = testing::scratchFolder();
    auto bytes = testing::readBytes(testing::fixture("exif-south-west.jpg"));
    bytes.resize(bytes.size() + (1u << 20), 0x5a);
    testing::writeBytes(folder + "/long.jpg", bytes);
    testing::zipFiles(folder, "a.zip", {"long.jpg"});
    return {testing::archivePicture(folder + "/a.zip", "long.jpg"), bytes.size()};
}

// Waits, on the real clock, for a recount or trim that earlier tests requested.
struct PoolSettled {
    PoolSettled() {
        platform::runMainUntil(
            [] { return !ImageRefPool::updateScheduled() && !ImageRefPool::trimScheduled(); }, 10);
    }
};

// Runs the pool's recount and trim by hand, and leaves the pool idle for the next test.
class HeldEntryTest : public ::testing::Test {
  protected:
    ~HeldEntryTest() override {
        clock.clock.advance(5);
        ImageRefPool::setMaxMemory(limit);
        clock.clock.advance(5);
    }

    PoolSettled settled;
    const std::uint64_t limit = ImageRefPool::maxMemory();
    platform::ManualClockScope clock;
};

TEST_F(HeldEntryTest, ThePoolCountsAnOpenEntryInItsRecountItsGateAndItsTrim) {
    const LongEntry entry = longEntry();
    ASSERT_NE(entry.picture, nullptr);
    ImageRefPool::setMaxMemory(std::uint64_t{1} << 40);
    ImageRefPool::update();
    const std::uint64_t others = ImageRefPool::total();

    ASSERT_NE(entry.picture->load(), nullptr);
    // Opened, the picture holds its entry and no frame yet.
    EXPECT_EQ(entry.picture->memoryCost(), entry.bytes);
    EXPECT_TRUE(ImageRefPool::updateScheduled());
    ImageRefPool::update();
    EXPECT_EQ(ImageRefPool::total(), others + entry.bytes);

    // The gate of preloads: 100 pixels more would reach the limit, 99 would not.
    ImageRefPool::setMaxMemory(others + entry.bytes + 800);
    EXPECT_TRUE(ImageRefPool::refusesDecode(100));
    EXPECT_FALSE(ImageRefPool::refusesDecode(99));

    // Over the limit, a trim unloads the picture that only its list (here the test) holds.
    ImageRefPool::setMaxMemory(others + entry.bytes / 2);
    ImageRefPool::trim();
    EXPECT_FALSE(entry.picture->isLoaded());
    EXPECT_EQ(entry.picture->memoryCost(), 0u);
    EXPECT_LE(ImageRefPool::total(), others);
}

TEST_F(HeldEntryTest, ADecodeLetsGoOfTheEntryAndTheNextOneReadsItAgain) {
    const LongEntry entry = longEntry();
    ASSERT_NE(entry.picture, nullptr);
    const testing::RoomyPool room;
    ASSERT_FALSE(entry.picture->decode(0, 32).isNull());
    // The frame stays and the picture stays open; its entry is no longer held.
    EXPECT_EQ(entry.picture->memoryCost(), 32u * 24u * 8u);
    EXPECT_TRUE(entry.picture->isLoaded());
    EXPECT_EQ(entry.picture->imageCount(), 1);
    EXPECT_FALSE(entry.picture->cachedThumbnail(0, 32).isNull());

    // A property read holds it again until the next decode, which reads it from the held bytes.
    ASSERT_TRUE(entry.picture->properties(0).has_value());
    EXPECT_EQ(entry.picture->memoryCost(), entry.bytes + 32u * 24u * 8u);
    const platform::Image larger = entry.picture->decode(0, 64);
    ASSERT_FALSE(larger.isNull());
    EXPECT_EQ(larger.width(), 64);
    EXPECT_EQ(entry.picture->memoryCost(), 64u * 48u * 8u);
    // And a decode after that reads the entry again.
    entry.picture->clearThumbnails(true);
    EXPECT_FALSE(entry.picture->decode(0, 16).isNull());
}

}  // namespace
}  // namespace gm::imaging
