// SPDX-License-Identifier: MIT
// An open archive picture holds its whole entry until it is decoded: the pool counts those bytes
// like decoded frames, and a decoded picture keeps its frames and reads the entry again when it
// must.

#include <gtest/gtest.h>

#include "imaging/counting_entry.h"
#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source_load_work.h"
#include "imaging/image_zip_source.h"
#include "platform/dispatch/timers.h"

namespace gm::imaging {
namespace {

// A small picture whose entry is far larger than any frame decoded from it: a JPEG followed by
// a megabyte of bytes that no decoder reads.
struct LongEntry {
    std::shared_ptr<ImageSource> picture;
    std::uint64_t bytes = 0;
    std::shared_ptr<testing::CountingEntry> entry;
};

LongEntry longEntry() {
    const std::string folder = testing::scratchFolder();
    auto bytes = testing::readBytes(testing::fixture("exif-south-west.jpg"));
    bytes.resize(bytes.size() + (1u << 20), 0x5a);
    testing::writeBytes(folder + "/long.jpg", bytes);
    testing::zipFiles(folder, "a.zip", {"long.jpg"});
    const auto counted = testing::countedPicture(zip::ArchiveReader::open(folder + "/a.zip"), 0);
    return {counted.picture, bytes.size(), counted.entry};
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

    // Its properties were kept as it let go: they are read without the entry.
    EXPECT_EQ(entry.entry->wholeReads, 1);
    ASSERT_TRUE(entry.picture->properties(0).has_value());
    ASSERT_TRUE(entry.picture->shownProperties(0).has_value());
    EXPECT_EQ(entry.entry->wholeReads, 1);
    EXPECT_EQ(entry.picture->memoryCost(), 32u * 24u * 8u);
    // A larger decode reads the entry again and lets it go again.
    const platform::Image larger = entry.picture->decode(0, 64);
    ASSERT_FALSE(larger.isNull());
    EXPECT_EQ(larger.width(), 64);
    EXPECT_EQ(entry.entry->wholeReads, 2);
    EXPECT_EQ(entry.picture->memoryCost(), 64u * 48u * 8u);
}

// A picture not yet open shows no properties: the look that asks for them (the inspector's, on
// the main thread) never reads the entry; once a decode opened it, they are there.
TEST_F(HeldEntryTest, ShownPropertiesNeverOpenTheEntry) {
    const LongEntry entry = longEntry();
    ASSERT_NE(entry.picture, nullptr);
    const testing::RoomyPool room;
    EXPECT_FALSE(entry.picture->shownProperties(0).has_value());
    EXPECT_FALSE(entry.picture->isLoaded());
    EXPECT_EQ(entry.entry->wholeReads, 0);
    ASSERT_FALSE(entry.picture->decode(0, 32).isNull());
    EXPECT_TRUE(entry.picture->shownProperties(0).has_value());
    EXPECT_EQ(entry.entry->wholeReads, 1);
}

// A load of the picture's frame 0 at a longest side, not queued, for a holder that stays.
std::shared_ptr<ImageSourceLoadCGImageWork> loadWork(const std::shared_ptr<ImageSource>& picture,
                                                     bool preload, std::int64_t side) {
    static const AnyObject holder = std::make_shared<int>(0);
    ImageSourceLoadCGImageWork::Request request;
    request.preload = preload;
    request.maxPixel = side;
    return std::make_shared<ImageSourceLoadCGImageWork>(picture, request, 4, holder, std::nullopt,
                                                        nullptr, nullptr);
}

// A load for the screen queued behind a decode (the picture shown alone over the card that was
// decoding it) keeps the entry held for its own, sharper decode; a preload waiting does not, as
// it may wait behind a whole grid. The load counts itself out when it starts or goes unstarted.
TEST_F(HeldEntryTest, ADecodeKeepsTheEntryWhileALoadForTheScreenWaitsToStart) {
    const testing::RoomyPool room;
    const struct {
        const char* name;
        std::optional<bool> preload;  // the load waiting, if any
        bool held;
    } cases[] = {
        {"nothing waits", std::nullopt, false},
        {"a preload waits", true, false},
        {"a load for the screen waits", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LongEntry entry = longEntry();
        ASSERT_NE(entry.picture, nullptr);
        std::shared_ptr<ImageSourceLoadCGImageWork> waiting;
        if (c.preload) {
            waiting = loadWork(entry.picture, *c.preload, 64);
        }
        ASSERT_FALSE(entry.picture->decode(0, 32).isNull());
        EXPECT_EQ(entry.picture->memoryCost(), 32u * 24u * 8u + (c.held ? entry.bytes : 0));
        if (!c.held) continue;

        // The waiting load runs: it decodes from the held bytes and lets them go.
        bool resolved = false;
        waiting->run([&](const WorkResult&) { resolved = true; }, [] {});
        EXPECT_TRUE(resolved);
        EXPECT_EQ(entry.picture->memoryCost(), 64u * 48u * 8u);

        // One that goes without starting counts out as well.
        { const auto gone = loadWork(entry.picture, false, 16); }
        ASSERT_FALSE(entry.picture->decode(0, 16).isNull());
        EXPECT_EQ(entry.picture->memoryCost(), 16u * 12u * 8u);
    }
}

}  // namespace
}  // namespace gm::imaging
