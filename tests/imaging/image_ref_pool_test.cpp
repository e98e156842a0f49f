// SPDX-License-Identifier: MIT
#include "imaging/image_ref_pool.h"

#include <gtest/gtest.h>

#include "imaging/fake_image_ref.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"

namespace gm::imaging {
namespace {

using testing::FakeImageRef;

// Costs are given as multiples of 8, since the division drops a remainder: 800 makes 100 pixels,
// which the pool counts as 800 bytes again.
platform::Image imageCosting(std::uint64_t bytes) {
    // A one-pixel-high image of bytes / 8 pixels.
    return platform::Image::filled(static_cast<int>(bytes / 8), 1, 0xff000000);
}

// Waits, on the real clock, for a recount or trim that earlier tests requested, so that this
// test's manual clock sees the pool idle.
struct PoolSettled {
    PoolSettled() {
        platform::runMainUntil(
            [] { return !ImageRefPool::updateScheduled() && !ImageRefPool::trimScheduled(); }, 10);
    }
};

class ImageRefPoolTest : public ::testing::Test {
  protected:
    // Must stay declared before the clock: members are built in order, and this wait needs real
    // time to pass. Under the manual clock nothing would advance it.
    PoolSettled settled;
    // The references go first, so the pool has no frames of this test left to count. Five seconds
    // then cover the recount, due after two, and a trim that it may request, due one second later.
    // The body runs before the members are destroyed, so the manual clock is still in place.
    ~ImageRefPoolTest() override {
        refs.clear();
        clock.clock.advance(5);
        ImageRefPool::setMaxMemory(0);
        ImageRefPool::trim();
    }

    // The fixture's list holds each reference, so a returned pointer that the test keeps is a
    // second holder and changes what a trim may unload. A cost of 0 leaves the reference without a
    // frame. Unloads are recorded by path in the fixture's `unloads`.
    std::shared_ptr<FakeImageRef> make(const std::string& path, std::uint64_t cost,
                                       std::uint64_t priority) {
        auto ref = std::make_shared<FakeImageRef>(path, PixelSize(4000, 3000), &unloads);
        ImageRefPool::registerRef(ref);
        if (cost > 0) ref->setThumbnail(0, imageCosting(cost));
        ref->setCachePriority(priority);
        refs.push_back(ref);
        return ref;
    }

    platform::ManualClockScope clock;
    std::vector<std::string> unloads;
    std::vector<std::shared_ptr<FakeImageRef>> refs;
};

TEST_F(ImageRefPoolTest, FindForgetsReferencesNobodyHolds) {
    auto ref = make("/pool/find.jpg", 0, 0);
    EXPECT_EQ(ImageRefPool::find("/pool/find.jpg"), ref);
    // Paths are compared with their case.
    EXPECT_EQ(ImageRefPool::find("/pool/FIND.jpg"), nullptr);
    // Both holders must go, the fixture's list and the local pointer, before the pool's own record
    // counts as dead.
    refs.clear();
    ref.reset();
    EXPECT_EQ(ImageRefPool::find("/pool/find.jpg"), nullptr);
}

TEST_F(ImageRefPoolTest, RegisterDeduplicatesByIdentityOnly) {
    const auto before = ImageRefPool::registrySize();
    auto first = make("/pool/same.jpg", 0, 0);
    // The same object again adds nothing, while a second object with the same path does get its
    // own record. A lookup by path then answers the one registered first.
    ImageRefPool::registerRef(first);
    EXPECT_EQ(ImageRefPool::registrySize(), before + 1);
    auto second = make("/pool/same.jpg", 0, 0);
    EXPECT_EQ(ImageRefPool::registrySize(), before + 2);
    EXPECT_EQ(ImageRefPool::find("/pool/same.jpg"), first);
}

TEST_F(ImageRefPoolTest, LoweringTheLimitRequestsATrim) {
    ImageRefPool::setMaxMemory(1000);
    // Lets a trim requested by the first limit run out, so the checks below see only what the
    // later changes request.
    clock.clock.advance(2);
    ASSERT_FALSE(ImageRefPool::trimScheduled());
    ImageRefPool::setMaxMemory(2000);
    EXPECT_FALSE(ImageRefPool::trimScheduled());
    ImageRefPool::setMaxMemory(2000);
    EXPECT_FALSE(ImageRefPool::trimScheduled());
    ImageRefPool::setMaxMemory(500);
    EXPECT_TRUE(ImageRefPool::trimScheduled());
    clock.clock.advance(1.0);
    EXPECT_FALSE(ImageRefPool::trimScheduled());
}

TEST_F(ImageRefPoolTest, StoredFramesAskForOneRecountTwoSecondsLater) {
    // A limit far above the 1600 bytes stored keeps trims out of this test.
    ImageRefPool::setMaxMemory(1u << 30);
    clock.clock.advance(2);
    make("/pool/a.jpg", 800, 0);
    make("/pool/b.jpg", 800, 0);
    EXPECT_TRUE(ImageRefPool::updateScheduled());
    // Both frames are stored at time 0 and share the recount due at 2 seconds. At 1.9 the total is
    // still the old one; at 2.1 it is 800 + 800.
    clock.clock.advance(1.9);
    EXPECT_EQ(ImageRefPool::total(), 0u);
    clock.clock.advance(0.2);
    EXPECT_EQ(ImageRefPool::total(), 1600u);
    EXPECT_FALSE(ImageRefPool::updateScheduled());
}

TEST_F(ImageRefPoolTest, UpdateTrimsOnlyAboveTheLimitButATrimRunsFromEightyPercent) {
    ImageRefPool::setMaxMemory(1000);
    auto ref = make("/pool/eighty.jpg", 800, 5);
    auto list = ref;  // its scanner's
    // The recount finds 800, which is not above the limit of 1000, so it requests no trim,
    // although 800 already equals the trim's own target of 80 percent.
    clock.clock.advance(5);
    EXPECT_EQ(ImageRefPool::total(), 800u);
    EXPECT_FALSE(ImageRefPool::trimScheduled());
    EXPECT_TRUE(unloads.empty());
    // 800 is not below 800: the passes run; the image nobody else holds is dropped.
    ImageRefPool::trim();
    EXPECT_EQ(ImageRefPool::total(), 0u);
}

TEST_F(ImageRefPoolTest, TrimVisitsHighPriorityThenSmallCostAndStopsUnderTheLimit) {
    ImageRefPool::setMaxMemory(10000);
    clock.clock.advance(2);
    // The returned pointers are dropped here, which leaves the fixture's list as the one holder,
    // and the trim may unload the whole reference.
    make("/pool/p5-big.jpg", 3200, 5);
    make("/pool/p9.jpg", 3200, 9);
    make("/pool/p5-small.jpg", 1600, 5);
    make("/pool/p1.jpg", 800, 1);
    ImageRefPool::update();
    EXPECT_EQ(ImageRefPool::total(), 8800u);
    // The limit of 2000 makes 1600 the target: p9, p5-small, p5-big go; p1 stays.
    ImageRefPool::setMaxMemory(2000);
    // From 8800 the trim goes to 5600 after p9, to 4000 after p5-small and to 800 after p5-big.
    // That is below 1600, so it stops before p1. Within priority 5 the smaller cost goes first.
    clock.clock.advance(1.0);
    EXPECT_EQ(unloads,
              (std::vector<std::string>{"/pool/p9.jpg", "/pool/p5-small.jpg", "/pool/p5-big.jpg"}));
    EXPECT_EQ(ImageRefPool::total(), 800u);
}

TEST_F(ImageRefPoolTest, HeldReferencesLoseUnheldThenAllFrames) {
    ImageRefPool::setMaxMemory(100000);
    clock.clock.advance(2);
    auto ref = make("/pool/held.jpg", 800, 0);
    auto view = ref;
    auto list = ref;
    // This copy holds frame 0 outside the cache. Frame 1 below is stored from a temporary, so the
    // cache alone holds it, and that makes it the first to go.
    auto shown = ref->cachedThumbnail(0, std::nullopt);
    ref->setThumbnail(1, imageCosting(800));
    ImageRefPool::update();
    EXPECT_EQ(ImageRefPool::total(), 1600u);
    // The target is 800. Pass 1 skips a reference others hold; pass 2 drops the frame nobody
    // shows (800 left, not below the target); pass 3 drops the shown one too.
    ImageRefPool::setMaxMemory(1000);
    clock.clock.advance(1.0);
    // The frames were cleared without an unload of the reference, so nothing is recorded.
    EXPECT_TRUE(unloads.empty());
    EXPECT_TRUE(ref->thumbnailCache().empty());
    EXPECT_EQ(ImageRefPool::total(), 0u);
}

TEST_F(ImageRefPoolTest, StackedImageOfCachedFramesOnly) {
    make("/pool/stack-a.jpg", 800, 0);
    make("/pool/stack-b.jpg", 0, 0);
    // The only picture asked for has no cached frame, and the answer is null instead of a decode.
    // In the next call one cached frame among the two is enough for an image.
    EXPECT_TRUE(ImageRefPool::stackedImage({"/pool/stack-b.jpg"}, true, {120, 120}).isNull());
    auto stacked =
        ImageRefPool::stackedImage({"/pool/stack-a.jpg", "/pool/stack-b.jpg"}, true, {120, 120});
    ASSERT_FALSE(stacked.isNull());
    EXPECT_EQ(stacked.width(), 240);
}

TEST_F(ImageRefPoolTest, DecodeMemorySizeEstimatesWithoutDecoding) {
    auto ref = make("/pool/estimate.jpg", 0, 0);
    // A 4000 x 3000 picture in a 400 x 300 box decodes at 400 x 300: 8 bytes a pixel.
    EXPECT_EQ(ref->decodeMemorySize(true, 0, {400, 300}), 400u * 300u * 8u);
}

TEST_F(ImageRefPoolTest, MemoryGateRefusesAtTheLimit) {
    ImageRefPool::setMaxMemory(0);
    // The gate refuses when the total plus 8 bytes a pixel reaches the limit. With a total of 0
    // and a limit of 800, 100 pixels make 800 and are refused, while 99 make 792 and pass. A limit
    // of 0 therefore refuses even one pixel.
    EXPECT_TRUE(ImageRefPool::refusesDecode(1));
    ImageRefPool::setMaxMemory(800);
    EXPECT_TRUE(ImageRefPool::refusesDecode(100));
    EXPECT_FALSE(ImageRefPool::refusesDecode(99));
    EXPECT_FALSE(ImageRefPool::refusesDecode(-5));
    // The largest count times 8 does not fit in 64 bits: wrapped and read as signed it would be
    // -8, which looks smaller than any limit. It has to be refused all the same.
    EXPECT_TRUE(ImageRefPool::refusesDecode(std::numeric_limits<std::int64_t>::max()));
}

}  // namespace
}  // namespace gm::imaging
