// SPDX-License-Identifier: MIT
// The animation player: delays, a long animation within a memory limit, 0-delay frames, stopping
// and restarting, and damaged frames. Time is the manual clock; decoding runs on the real work
// queue and the test waits for it before moving the clock, so the delays measured are the
// player's own.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "solo/image_gif_player.h"
#include "solo/image_layer.h"
#include "solo/solo_fixtures.h"

using namespace gm::solo;
using gm::platform::ManualClockScope;
namespace fx = gm::imaging::testing;

namespace {

bool waitUntil(const std::function<bool()>& done) {
    return gm::platform::runMainUntil(done, 60);
}

void drainQueue() {
    waitUntil([] {
        return gm::imaging::WorkQueue::shared().runningPool().empty() &&
               gm::imaging::WorkQueue::shared().waitingPool().empty();
    });
}

// A picture layer showing an animation, attached to a parent as the solo view's would be.
struct Stage {
    std::shared_ptr<gm::platform::Layer> parent = std::make_shared<gm::platform::Layer>();
    std::shared_ptr<ImageLayer> layer = ImageLayer::make();

    explicit Stage(const std::string& path, std::int64_t pixels)
        : Stage(gm::imaging::ImageRefPool::getIfPicture(path), pixels) {}
    Stage(const gm::imaging::ImageRefPtr& ref, std::int64_t pixels) {
        parent->addSublayer(layer);
        EXPECT_TRUE(ref);
        ref->load();
        bool done = false;
        layer->setImage(ref, pixels, true, 4, [&](bool) { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
    }
    ~Stage() {
        layer->clear();
        drainQueue();
    }
    ImageGifPlayer& player() { return *layer->gifPlayer(); }
    // Waits until the frame after the playhead has been decoded (or failed for good).
    bool nextReady() {
        auto& p = player();
        return waitUntil([&] {
            const auto next = (p.playIndex() + 1) % p.playCount();
            return p.playList().count(next) > 0;
        });
    }
};

TEST(GifPlayer, PlaysTheFixtureAtItsOwnDelays) {
    ManualClockScope time;
    Stage stage(fx::fixture("animated.gif"), 0);
    auto& player = stage.player();
    ASSERT_EQ(player.playCount(), 3);
    ASSERT_TRUE(waitUntil([&] { return player.playList().size() == 3; }));
    player.play();
    std::vector<double> delays;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(player.scheduledDelay());
        delays.push_back(*player.scheduledDelay());
        time.clock.advance(*player.scheduledDelay());
    }
    const std::vector<double> expected{0.1, 0.25, 0.4, 0.1, 0.25, 0.4};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(delays[i], expected[i], 1e-9);
}

TEST(GifPlayer, AnimatedWebPReadsItsDelaysUnderItsOwnKey) {
    ManualClockScope time;
    Stage stage(fx::fixture("animated.webp"), 0);
    auto& player = stage.player();
    ASSERT_TRUE(waitUntil([&] { return player.playList().size() == 3; }));
    EXPECT_NEAR(player.playList().at(1).delay, 0.25, 1e-9);
    EXPECT_NEAR(player.playList().at(2).delay, 0.4, 1e-9);
}

TEST(GifPlayer, ALongLargeAnimationPlaysWithinTheMemoryLimitAtItsDelays) {
    constexpr std::uint64_t kLimit = 256ull << 20;
    ManualClockScope time;
    Stage stage(gm::solo::testing::longGif(), 1500);
    auto& player = stage.player();
    ASSERT_EQ(player.playCount(), 300);
    // Every frame at full size would take 300 x 1500 x 1500 x 4 bytes, about 2.5 GiB.
    EXPECT_LT(player.capacity(), 300);
    ASSERT_TRUE(waitUntil([&] { return player.playList().count(1) > 0; }));
    player.play();
    std::uint64_t peak = 0;
    int shown = 0;
    double lastChange = time.clock.now();
    std::vector<double> intervals;
    gm::platform::Image last = stage.layer->cgImage();
    for (int step = 0; step < 320; ++step) {
        ASSERT_TRUE(stage.nextReady()) << step;
        const auto ref = stage.layer->imageRef();
        peak = std::max(peak, player.heldBytes() + ref->memoryCost() / 2);
        ASSERT_TRUE(player.scheduledDelay());
        time.clock.advance(*player.scheduledDelay());
        if (stage.layer->cgImage() != last) {
            intervals.push_back(time.clock.now() - lastChange);
            lastChange = time.clock.now();
            last = stage.layer->cgImage();
            ++shown;
        }
    }
    EXPECT_LE(peak, kLimit);
    EXPECT_EQ(shown, 320);
    for (double interval : intervals) EXPECT_NEAR(interval, 0.04, 1e-9);
    // Frames wrapped around: the playhead went past the last frame and on from the first.
    EXPECT_LT(player.playIndex(), 300);
}

TEST(GifPlayer, AZeroDelayAnimationDoesNotSpin) {
    const std::string path = fx::scratchFolder() + "/zero-delay.gif";
    gm::solo::testing::writeGif(path, 32, 24,
                                {{0, 0, 32, 24, 1, 0}, {0, 0, 32, 24, 2, 0}, {0, 0, 32, 24, 3, 0}});
    ManualClockScope time;
    Stage stage(path, 0);
    auto& player = stage.player();
    ASSERT_TRUE(waitUntil([&] { return player.playList().size() == 3; }));
    player.play();
    int frames = 0;
    gm::platform::Image last = stage.layer->cgImage();
    for (int tick = 0; tick < 100; ++tick) {
        time.clock.advance(0.01);
        if (stage.layer->cgImage() != last) {
            ++frames;
            last = stage.layer->cgImage();
        }
    }
    // One second: about ten frames at the 0.1 s that short delays play at, never hundreds.
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 10);
    EXPECT_NEAR(*player.scheduledDelay(), 0.1, 1e-9);
}

TEST(GifPlayer, StopKeepsFramesAndIndexAndADetachedLayerEndsTheAnimation) {
    ManualClockScope time;
    Stage stage(fx::fixture("animated.gif"), 0);
    auto& player = stage.player();
    ASSERT_TRUE(waitUntil([&] { return player.playList().size() == 3; }));
    player.play();
    time.clock.advance(0.1);
    EXPECT_EQ(player.playIndex(), 1);
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    time.clock.advance(1);
    EXPECT_EQ(player.playIndex(), 1);
    player.play();
    EXPECT_EQ(player.playIndex(), 1);
    stage.layer->removeFromSuperlayer();
    EXPECT_FALSE(player.isPlaying());
    stage.parent->addSublayer(stage.layer);
    time.clock.advance(1);
    EXPECT_EQ(player.playIndex(), 1);
}

TEST(GifPlayer, SharperFramesReplaceSmallerOnes) {
    ManualClockScope time;
    Stage stage(fx::fixture("animated.gif"), 16);
    auto& player = stage.player();
    ASSERT_TRUE(waitUntil([&] { return player.playList().size() == 3; }));
    EXPECT_EQ(player.playList().at(2).image.width(), 16);
    bool answered = false;
    player.resizeFrames(32, [&](bool ok) { answered = ok; });
    EXPECT_TRUE(answered);
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& [index, frame] : player.playList()) {
            if (frame.image.width() != 32) return false;
        }
        return true;
    }));
}

// What the platform's sequence does after a frame it cannot decode: a GIF's reads on from the
// next frame, a reader that cannot start there begins the next pass at the first frame.
enum class AfterDamage { goesOn, endsPass };

// Reads per frame index.
using ReadCounts = std::shared_ptr<std::vector<int>>;

// Frames read in order as the platform's sequence reads them, except that frame `broken`
// cannot be decoded. Counts the reads of each frame.
class DamagedFrames final : public gm::platform::FrameSequence {
  public:
    DamagedFrames(const gm::platform::PictureSource& real, std::int64_t broken, AfterDamage after,
                  ReadCounts reads)
        : _real(real), _broken(broken), _after(after), _reads(std::move(reads)) {}
    std::int64_t count() const override { return 3; }
    std::int64_t position() const override { return _position; }
    gm::platform::Image next(std::int64_t maxPixel) override {
        const std::int64_t index = _position;
        ++_reads->at(static_cast<std::size_t>(index));
        _position = (index + 1) % 3;
        if (index != _broken) return _real.thumbnail(index, maxPixel, false);
        if (_after == AfterDamage::endsPass) _position = 0;
        return {};
    }

  private:
    const gm::platform::PictureSource& _real;
    std::int64_t _position = 0;
    const std::int64_t _broken;
    const AfterDamage _after;
    ReadCounts _reads;
};

// The fixture animation, whose frames come through DamagedFrames.
class DamagedPicture final : public gm::platform::PictureSource {
  public:
    DamagedPicture(std::shared_ptr<gm::platform::PictureSource> real, std::int64_t broken,
                   AfterDamage after, ReadCounts reads)
        : _real(std::move(real)), _broken(broken), _after(after), _reads(std::move(reads)) {}
    std::int64_t count() const override { return _real->count(); }
    std::string typeIdentifier() const override { return _real->typeIdentifier(); }
    std::optional<gm::platform::PropertyMap> properties(std::int64_t index) const override {
        return _real->properties(index);
    }
    gm::platform::Image thumbnail(std::int64_t index, std::int64_t maxPixel,
                                  bool fromImageIfAbsent) const override {
        return _real->thumbnail(index, maxPixel, fromImageIfAbsent);
    }
    std::unique_ptr<gm::platform::FrameSequence> openFrameSequence() const override {
        return std::make_unique<DamagedFrames>(*_real, _broken, _after, _reads);
    }

  private:
    std::shared_ptr<gm::platform::PictureSource> _real;
    const std::int64_t _broken;
    const AfterDamage _after;
    ReadCounts _reads;
};

class DamagedGif final : public gm::imaging::ImageSource {
  public:
    DamagedGif(std::int64_t broken, AfterDamage after, ReadCounts reads)
        : ImageSource(fx::fixture("animated.gif"), gm::imaging::ImageRefType::gif, 0, std::nullopt,
                      std::nullopt),
          _broken(broken),
          _after(after),
          _reads(std::move(reads)) {}

  protected:
    std::shared_ptr<gm::platform::PictureSource> makePictureSource() override {
        auto real = ImageSource::makePictureSource();
        return real ? std::make_shared<DamagedPicture>(real, _broken, _after, _reads) : nullptr;
    }

  private:
    const std::int64_t _broken;
    const AfterDamage _after;
    ReadCounts _reads;
};

TEST(GifPlayer, ADamagedFrameIsDecodedOnceAndSkippedAtEveryPass) {
    struct Case {
        std::int64_t broken;
        AfterDamage after;
        std::vector<int> reads;  // per frame, over twenty ticks of playing
        std::vector<std::int64_t> played;
    };
    const std::vector<Case> cases{
        {1, AfterDamage::goesOn, {1, 1, 1}, {0, 2}},
        {0, AfterDamage::goesOn, {1, 1, 1}, {1, 2}},
        {2, AfterDamage::goesOn, {1, 1, 1}, {0, 1}},
        // Frames that no reader reaches are skipped with the damaged one, never read again.
        {1, AfterDamage::endsPass, {1, 1, 0}, {0}},
        {2, AfterDamage::endsPass, {1, 1, 1}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "broken " << c.broken << ", ends pass "
                                          << (c.after == AfterDamage::endsPass));
        ManualClockScope time;
        auto reads = std::make_shared<std::vector<int>>(3, 0);
        Stage stage(std::make_shared<DamagedGif>(c.broken, c.after, reads), 0);
        ASSERT_NE(stage.layer->gifPlayer(), nullptr);
        auto& player = stage.player();
        ASSERT_EQ(player.playCount(), 3);
        // A decoder that keeps going back over the damaged frame never lets the queue drain.
        const auto settled = [&] {
            int total = 0;
            for (int n : *reads) total += n;
            return total > 9 || (gm::imaging::WorkQueue::shared().runningPool().empty() &&
                                 gm::imaging::WorkQueue::shared().waitingPool().empty());
        };
        waitUntil(settled);
        player.play();
        std::set<std::int64_t> shown;
        for (int tick = 0; tick < 20; ++tick) {
            shown.insert(player.playIndex());
            time.clock.advance(0.1);
            waitUntil(settled);
        }
        EXPECT_EQ(*reads, c.reads);
        std::vector<std::int64_t> played;
        for (const auto& [index, frame] : player.playList()) played.push_back(index);
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(std::vector<std::int64_t>(shown.begin(), shown.end()), c.played);
        EXPECT_TRUE(player.isPlaying());
    }
}

TEST(GifPlayer, FramesAfterADamagedOneOfARealGifPlayOverWhatCameBefore) {
    using gm::solo::testing::GifFrame;
    constexpr std::uint32_t kRed = 0xffff0000;
    constexpr std::uint32_t kBlue = 0xff0000ff;
    // The decoder reads a few pixels of a frame damaged some bytes in and fails on the frame
    // after it; damaged from its first byte, it fails on the frame itself.
    struct Case {
        const char* name;
        std::vector<GifFrame> frames;
        int damageOffset;
        std::vector<std::pair<int, int>> bluePoints;  // of the third frame
        std::vector<std::pair<int, int>> redPoints;   // of the third frame: the canvas before it
    };
    const std::vector<GifFrame> wholeFrames{
        {0, 0, 32, 24, 1, 10}, {0, 0, 32, 24, 2, 10}, {0, 0, 32, 24, 3, 10}};
    const std::vector<GifFrame> smallThird{
        {0, 0, 32, 24, 1, 10}, {0, 0, 32, 24, 2, 10}, {0, 0, 8, 8, 3, 10}};
    const std::vector<Case> cases{
        {"whole frames, damaged inside", wholeFrames, 20, {{2, 2}, {30, 22}}, {}},
        {"whole frames, damaged from the start", wholeFrames, 0, {{2, 2}, {30, 22}}, {}},
        {"a small third frame, damaged inside", smallThird, 20, {{2, 2}}, {{30, 22}}},
        {"a small third frame, damaged from the start", smallThird, 0, {{2, 2}}, {{30, 22}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string path =
            fx::scratchFolder() + "/damaged-middle-frame-" + std::to_string(i) + ".gif";
        gm::solo::testing::writeGif(path, 32, 24, c.frames);
        gm::solo::testing::damageGifFrame(path, 1, c.damageOffset, 8);
        ManualClockScope time;
        Stage stage(path, 0);
        ASSERT_NE(stage.layer->gifPlayer(), nullptr);
        auto& player = stage.player();
        drainQueue();
        ASSERT_EQ(player.playList().count(2), 1u);
        const auto& third = player.playList().at(2).image;
        for (auto [x, y] : c.bluePoints) EXPECT_EQ(gm::solo::testing::pixelAt(third, x, y), kBlue);
        for (auto [x, y] : c.redPoints) EXPECT_EQ(gm::solo::testing::pixelAt(third, x, y), kRed);
        EXPECT_EQ(gm::solo::testing::pixelAt(player.playList().at(0).image, 2, 2), kRed);
        player.play();
        bool thirdShown = false;
        for (int tick = 0; tick < 6 && !thirdShown; ++tick) {
            time.clock.advance(0.1);
            thirdShown = stage.layer->cgImage() == third;
        }
        EXPECT_TRUE(thirdShown);
    }
}

}  // namespace
