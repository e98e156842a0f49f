// SPDX-License-Identifier: MIT
// The picture layer's requests, answers, sharper decodes, grid and broken face, against real
// pictures on the shared work queue; the queue is held with a blocker where timing matters and
// time is the manual clock.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/queue_blocker.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/layers/layer_renderer.h"
#include "solo/image_gif_player.h"
#include "solo/image_layer.h"
#include "solo/solo_fixtures.h"

using namespace gm::solo;
using gm::imaging::ImageRefPool;
using gm::imaging::ImageRefPtr;
using gm::imaging::testing::QueueBlocker;
using gm::platform::ManualClockScope;
using gm::solo::testing::soloFixture;
namespace fx = gm::imaging::testing;

namespace {

// Each answer a completion gave, in order.
struct Answers {
    std::vector<bool> values;
    ImageLayer::Completion completion() {
        return [this](bool value) { values.push_back(value); };
    }
};

bool waitUntil(const std::function<bool()>& done) {
    return gm::platform::runMainUntil(done, 30);
}

ImageRefPtr picture(const std::string& path) {
    auto ref = ImageRefPool::getIfPicture(path);
    EXPECT_TRUE(ref) << path;
    return ref;
}

// The picture with nothing decoded: the pool hands out the same object, with its cache, to
// whoever still holds it (a view of an earlier test, say).
ImageRefPtr loaded(const std::string& path) {
    auto ref = picture(path);
    ref->clearThumbnails(true);
    ref->load();
    return ref;
}

// Lets every decode still running on a worker, and every answer still queued for the main
// thread, end.
void settle() {
    gm::platform::runMainUntil(
        [] {
            return gm::imaging::WorkQueue::shared().runningPool().empty() &&
                   gm::imaging::WorkQueue::shared().waitingPool().empty() &&
                   gm::platform::workersIdle();
        },
        30);
    gm::platform::drainMainQueue();
}

class ImageLayerTest : public ::testing::Test {
  protected:
    // Nothing of another test reaches into one: a decode an earlier test left running would
    // store its image in the cache of a picture this one starts clean, and one of this test's
    // would keep the picture and its decoded image alive for the next.
    void SetUp() override { settle(); }
    void TearDown() override {
        layer = nullptr;
        settle();
    }
    std::shared_ptr<ImageLayer> layer = ImageLayer::make();
};

TEST_F(ImageLayerTest, ShowsADecodedPictureAndAnswersTrue) {
    auto ref = loaded(fx::fixture("plain.jpg"));
    Answers answers;
    layer->setImage(ref, 64, false, 4, answers.completion());
    EXPECT_EQ(layer->loadingFlag(), 64);
    ASSERT_TRUE(waitUntil([&] { return !answers.values.empty(); }));
    EXPECT_EQ(answers.values, std::vector<bool>{true});
    EXPECT_TRUE(layer->isLoaded());
    EXPECT_EQ(layer->loadedPixelSize(), 64);
    EXPECT_EQ(layer->frontLayer()->contents(), layer->cgImage());
}

TEST_F(ImageLayerTest, APictureThatCannotBeOpenedAnswersFalseAndKeepsThePrevious) {
    auto good = loaded(fx::fixture("plain.jpg"));
    Answers first;
    layer->setImage(good, 64, false, 4, first.completion());
    ASSERT_TRUE(waitUntil([&] { return !first.values.empty(); }));
    Answers second;
    layer->setImage(picture(fx::fixture("zero-bytes.jpg")), 64, false, 4, second.completion());
    ASSERT_TRUE(waitUntil([&] { return !second.values.empty(); }));
    EXPECT_EQ(second.values, std::vector<bool>{false});
    EXPECT_EQ(layer->imageRef(), good);
    EXPECT_FALSE(layer->isBad());
}

// Asked first for a picture that does not open (no decoder takes it, its entry is damaged), an
// empty layer shows the broken face, not nothing.
TEST_F(ImageLayerTest, APictureThatCannotBeOpenedShowsTheBrokenFaceInAnEmptyLayer) {
    auto bad = picture(fx::fixture("zero-bytes.jpg"));
    ASSERT_FALSE(bad->isLoaded());
    Answers answers;
    layer->setImage(bad, 64, false, 4, answers.completion());
    ASSERT_TRUE(waitUntil([&] { return !answers.values.empty(); }));
    EXPECT_EQ(answers.values, std::vector<bool>{false});
    EXPECT_EQ(layer->imageRef(), bad);
    EXPECT_TRUE(layer->isBad());
    EXPECT_FALSE(layer->frontLayer()->contents().isNull());
}

TEST_F(ImageLayerTest, ADecodeThatGivesNothingShowsTheBrokenFace) {
    auto ref = loaded(fx::fixture("truncated.jpg"));
    Answers answers;
    layer->setImage(ref, 64, false, 4, answers.completion());
    ASSERT_TRUE(waitUntil([&] { return !answers.values.empty(); }));
    EXPECT_EQ(answers.values, std::vector<bool>{false});
    EXPECT_TRUE(layer->isBad());
    EXPECT_FALSE(layer->frontLayer()->contents().isNull());
    EXPECT_TRUE(layer->contents().isNull());
    Answers refused;
    layer->resize(128, refused.completion());
    layer->loadLarger(128, refused.completion());
    EXPECT_EQ(refused.values, (std::vector<bool>{false, false}));
}

TEST_F(ImageLayerTest, TheSecondOfTwoQuickRequestsWinsAndTheFirstAnswersFalse) {
    QueueBlocker blocker;
    Answers first, second;
    layer->setImage(loaded(fx::fixture("plain.jpg")), 64, false, 4, first.completion());
    layer->setImage(loaded(fx::fixture("plain.png")), 64, false, 4, second.completion());
    EXPECT_EQ(first.values, std::vector<bool>{false});
    blocker.release();
    ASSERT_TRUE(waitUntil([&] { return !second.values.empty(); }));
    EXPECT_EQ(second.values, std::vector<bool>{true});
}

TEST_F(ImageLayerTest, TheSamePictureAgainAnswersAtOnceAndAsksForMorePixelsLater) {
    ManualClockScope time;
    auto ref = loaded(soloFixture("large.jpg"));
    Answers first;
    layer->setImage(ref, 200, false, 4, first.completion());
    ASSERT_TRUE(waitUntil([&] { return !first.values.empty(); }));
    Answers again;
    layer->setImage(ref, 800, false, 4, again.completion());
    EXPECT_EQ(again.values, std::vector<bool>{true});
    EXPECT_TRUE(layer->hasPendingResize());
    EXPECT_EQ(layer->loadedPixelSize(), 200);
    time.clock.advance(0.1);
    EXPECT_EQ(layer->loadingFlag(), -800);
    ASSERT_TRUE(waitUntil([&] { return layer->loadingFlag() == 0; }));
    EXPECT_EQ(layer->loadedPixelSize(), 800);
}

TEST_F(ImageLayerTest, ACachedImageShowsAtOnceThenSharpensAtPriorityFive) {
    ManualClockScope time;
    auto ref = loaded(soloFixture("large.jpg"));
    auto warm = ImageLayer::make();
    Answers warmed;
    warm->setImage(ref, 100, false, 4, warmed.completion());
    ASSERT_TRUE(waitUntil([&] { return !warmed.values.empty(); }));
    Answers answers;
    layer->setImage(ref, 600, false, 4, answers.completion());
    EXPECT_EQ(answers.values, std::vector<bool>{true});
    EXPECT_EQ(layer->loadedPixelSize(), 100);
    QueueBlocker blocker;
    time.clock.advance(0.1);
    auto work = QueueBlocker::waitingWorkOn(ref.get());
    ASSERT_TRUE(work);
    EXPECT_EQ(work->priority(), 5u);
}

// A thumbnail asked for below the screen waits behind the works of its priority queued before
// it; raised, it goes ahead of them.
TEST_F(ImageLayerTest, RaisingMovesTheWaitingDecodeAheadOfItsOldPriority) {
    auto ref = loaded(soloFixture("transparent.png"));
    QueueBlocker blocker;
    auto& queue = gm::imaging::WorkQueue::shared();
    const auto read =
        gm::imaging::PromiseWork::make(nullptr, nullptr, 0, 5,
                                       [](const gm::imaging::WorkResolve& resolve,
                                          const gm::imaging::WorkReject&) { resolve({}); });
    queue.add(read);
    Answers answers;
    layer->setImage(ref, 100, false, 5, answers.completion());
    const auto decode = QueueBlocker::waitingWorkOn(ref.get());
    ASSERT_TRUE(decode);
    ASSERT_EQ(queue.waitingPool(), (std::deque<gm::imaging::WorkPtr>{read, decode}));
    layer->raisePriority(4);
    EXPECT_EQ(queue.waitingPool(), (std::deque<gm::imaging::WorkPtr>{decode, read}));
    blocker.release();
    EXPECT_EQ(answers.values, std::vector<bool>{true});
}

TEST_F(ImageLayerTest, ASharperDecodeAnswersTheParkedCompletionOfTheNewPicture) {
    auto ref = loaded(soloFixture("large.jpg"));
    QueueBlocker blocker;
    Answers first, sharper;
    layer->setImage(ref, 100, false, 4, first.completion());
    layer->loadLarger(400, sharper.completion());
    EXPECT_TRUE(first.values.empty());
    EXPECT_TRUE(layer->hasParkedCompletion());
    EXPECT_EQ(layer->loadingFlag(), -400);
    blocker.release();
    ASSERT_TRUE(waitUntil([&] { return !sharper.values.empty(); }));
    EXPECT_EQ(first.values, std::vector<bool>{true});
    EXPECT_EQ(sharper.values, std::vector<bool>{true});
    EXPECT_EQ(layer->loadedPixelSize(), 400);
}

TEST_F(ImageLayerTest, DestroyingALayerAnswersItsParkedCompletionFalse) {
    auto ref = loaded(soloFixture("large.jpg"));
    QueueBlocker blocker;
    Answers first;
    layer->setImage(ref, 100, false, 4, first.completion());
    layer->loadLarger(400);
    layer = nullptr;
    EXPECT_EQ(first.values, std::vector<bool>{false});
}

TEST_F(ImageLayerTest, ResizeRefusesNothingToDoAndCoalescesWithinATenthOfASecond) {
    ManualClockScope time;
    auto ref = loaded(soloFixture("large.jpg"));
    Answers shown;
    layer->setImage(ref, 100, false, 4, shown.completion());
    ASSERT_TRUE(waitUntil([&] { return !shown.values.empty(); }));
    Answers zero, earlier, later;
    layer->resize(0, zero.completion());
    layer->resize(-5, zero.completion());
    layer->resize(50, zero.completion());
    EXPECT_EQ(zero.values, (std::vector<bool>{false, false, false}));
    layer->resize(300, earlier.completion());
    time.clock.advance(0.05);
    layer->resize(500, later.completion());
    time.clock.advance(0.1);
    ASSERT_TRUE(waitUntil([&] { return !later.values.empty(); }));
    EXPECT_TRUE(earlier.values.empty());
    EXPECT_EQ(later.values, std::vector<bool>{true});
    EXPECT_EQ(layer->loadedPixelSize(), 500);
}

// A layer showing a 400-pixel decode of a 1600 x 1200 picture asks for a sharper one as it is
// laid out only when its bounds cover more than those 400 pixels, and then at its level's size.
TEST_F(ImageLayerTest, LayoutAsksForMorePixelsOnlyWhenTheBoundsCoverMoreThanAreShown) {
    ManualClockScope time;
    auto ref = loaded(soloFixture("large.jpg"));
    layer->setAutoFitLevel(3);
    Answers shown;
    layer->setImage(ref, 400, false, 4, shown.completion());
    ASSERT_TRUE(waitUntil([&] { return !shown.values.empty(); }));
    ASSERT_EQ(layer->loadedPixelSize(), 400);
    const double scale = layer->contentsScale();
    struct Case {
        double width, height;
        bool asks;
    };
    // Pixels of the bounds: covering exactly, smaller, wider than the picture (covered by its
    // width), one pixel more, and taller (covered by its height).
    const Case cases[] = {{400, 300, false},
                          {300, 225, false},
                          {400, 200, false},
                          {401, 301, true},
                          {200, 600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        layer->setFrame(gm::platform::Rect(0, 0, c.width / scale, c.height / scale));
        EXPECT_EQ(layer->hasPendingResize(), c.asks);
        if (&c != &cases[std::size(cases) - 1]) layer->cancel();
    }
    time.clock.advance(0.1);
    EXPECT_EQ(layer->loadingFlag(), -ref->pixelSize().maxPixel(false, 3, {200, 600}));
}

TEST_F(ImageLayerTest, TheGridShowsBehindTransparentTypesOnly) {
    layer->setTransparencyGrid(true);
    Answers png, jpeg;
    layer->setImage(loaded(soloFixture("transparent.png")), 300, false, 4, png.completion());
    ASSERT_TRUE(waitUntil([&] { return !png.values.empty(); }));
    EXPECT_FALSE(layer->contents().isNull());
    layer->setTransparencyGrid(false);
    EXPECT_TRUE(layer->contents().isNull());
    layer->setTransparencyGrid(true);
    EXPECT_FALSE(layer->contents().isNull());
    layer->setImage(loaded(fx::fixture("plain.jpg")), 64, false, 4, jpeg.completion());
    ASSERT_TRUE(waitUntil([&] { return !jpeg.values.empty(); }));
    EXPECT_TRUE(layer->contents().isNull());
}

TEST_F(ImageLayerTest, TheGridIsOneSharedTileOfTwentyPixelSquares) {
    const auto tile = ImageLayer::gridImage();
    EXPECT_EQ(ImageLayer::gridImage(), tile);
    EXPECT_EQ(tile.width(), 40);
    EXPECT_EQ(tile.height(), 40);
    // Squares alternate every 20 pixels: 20 % black, then white.
    EXPECT_EQ(tile.pixel(5, 5) & 0xffffff, 0xcccccc);
    EXPECT_EQ(tile.pixel(25, 5) & 0xffffff, 0xffffff);
    EXPECT_EQ(tile.pixel(5, 25) & 0xffffff, 0xffffff);
    EXPECT_EQ(tile.pixel(25, 25) & 0xffffff, 0xcccccc);
}

// A large transparent picture's grid costs the shared tile, not an image of the picture's size,
// and still shows squares of 20 picture pixels: at 1:1 and zoomed to 2:1, the layer far larger
// than what is drawn of it.
TEST_F(ImageLayerTest, TheGridOfALargePictureCostsOneTileAndKeepsItsSquares) {
    constexpr int kSide = 3000;
    layer->setTransparencyGrid(true);
    layer->setContentsFillMode(gm::platform::ContentsGravity::resizeAspectFill);
    Answers png;
    layer->setImage(loaded(soloFixture("transparent.png")), 300, false, 4, png.completion());
    ASSERT_TRUE(waitUntil([&] { return !png.values.empty(); }));
    layer->setCGImage(gm::platform::Image::filled(kSide, kSide, 0));
    ASSERT_FALSE(layer->contents().isNull());
    EXPECT_LE(layer->contents().width() * layer->contents().height(), 40 * 40);
    auto root = std::make_shared<gm::platform::Layer>();
    root->setFrame({0, 0, 200, 200});
    root->addSublayer(layer);
    for (const int zoom : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << zoom << ":1");
        layer->setFrame({0, 0, double(kSide * zoom), double(kSide * zoom)});
        const auto image =
            gm::platform::renderLayerTree(*root, {200, 200}, 1, gm::platform::Orientation::flipped);
        const int square = 20 * zoom;
        // The middle of the first squares across and down: grey, white; white, grey.
        const auto at = [&](int column, int row) {
            return image.pixel(column * square + square / 2, row * square + square / 2) & 0xffffff;
        };
        EXPECT_EQ(at(0, 0), 0xccccccU);
        EXPECT_EQ(at(1, 0), 0xffffffU);
        EXPECT_EQ(at(0, 1), 0xffffffU);
        EXPECT_EQ(at(1, 1), 0xccccccU);
        EXPECT_EQ(at(2, 2), 0xccccccU);
    }
    root->removeAllSublayers();
}

// A framed picture that does not clip, for its shadow, shows the grid under itself only, though
// the layer's bounds have another shape than its own picture; also after the bounds change.
TEST_F(ImageLayerTest, TheGridReachesNoFurtherThanTheBoundsOfALayerThatDoesNotClip) {
    auto root = std::make_shared<gm::platform::Layer>();
    root->setFrame({0, 0, 400, 400});
    root->addSublayer(layer);
    // Framed as on a folder card: the picture clipped by its own layer, the grid's layer not.
    layer->setMasksToBounds(false);
    layer->frontLayer()->setMasksToBounds(true);
    layer->setTransparencyGrid(true);
    layer->setContentsFillMode(gm::platform::ContentsGravity::resizeAspectFill);
    layer->setFrame({150, 100, 100, 200});
    Answers png;
    layer->setImage(loaded(soloFixture("transparent.png")), 300, false, 4, png.completion());
    ASSERT_TRUE(waitUntil([&] { return !png.values.empty(); }));
    // Centred on the root, so that they lie alike whichever way y runs.
    const gm::platform::Rect frames[] = {{150, 100, 100, 200}, {50, 170, 300, 60}};
    for (const auto& frame : frames) {
        layer->setFrame(frame);
        const auto image =
            gm::platform::renderLayerTree(*root, {400, 400}, 1, gm::platform::Orientation::flipped);
        int outside = 0, squares = 0;
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 400; ++x) {
                const std::uint32_t argb = image.pixel(x, y);
                if (frame.contains({x + 0.5, y + 0.5}))
                    squares += (argb & 0xffffff) == 0xcccccc;
                else
                    outside += (argb >> 24) != 0;
            }
        }
        EXPECT_EQ(outside, 0) << frame.width() << " x " << frame.height();
        EXPECT_GT(squares, 100) << frame.width() << " x " << frame.height();
    }
}

TEST_F(ImageLayerTest, AssigningImagesAndClearing) {
    const auto image = gm::platform::Image::filled(4, 4, 0xff00ff00);
    layer->setCGImage({});
    EXPECT_TRUE(layer->isBad());
    layer->setCGImage(image);
    EXPECT_FALSE(layer->isBad());
    layer->setCGImage(image);
    EXPECT_EQ(layer->frontLayer()->contents(), image);
    layer->clear();
    EXPECT_TRUE(layer->isBad());
    EXPECT_FALSE(layer->imageRef());
}

TEST_F(ImageLayerTest, AutoFitLevelSwitchesAutoPixelToFit) {
    for (auto [level, on] : {std::pair{0, false}, {-2, false}, {3, true}}) {
        layer->setAutoFitLevel(level);
        EXPECT_EQ(layer->autoPixelToFit(), on) << level;
    }
}

TEST_F(ImageLayerTest, OnlyMultiFrameAnimationsGetAPlayer) {
    struct Case {
        std::string path;
        bool autoPlay;
        bool player;
    } cases[] = {
        {fx::fixture("animated.gif"), true, true},
        {fx::fixture("animated.webp"), true, true},
        {fx::fixture("animated.gif"), false, false},
        {fx::fixture("plain.png"), true, false},
    };
    for (const auto& c : cases) {
        auto l = ImageLayer::make();
        l->setAutoPlay(c.autoPlay);
        Answers answers;
        l->setImage(loaded(c.path), 0, true, 4, answers.completion());
        ASSERT_TRUE(waitUntil([&] { return !answers.values.empty(); }));
        EXPECT_EQ(l->gifPlayer() != nullptr, c.player) << c.path;
        l->clear();
    }
}

}  // namespace
