// SPDX-License-Identifier: MIT
// The solo view with real pictures: zoom, placement, hold, pan, the overview, the display road
// with its initial zoom, the reload of a changed file and the failed picture. Time is the manual
// clock; decodes run on the shared queue and the tests wait for their answers.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "solo/image_layer.h"
#include "solo/overview_layer.h"
#include "solo/preload_plan.h"
#include "solo/solo_fakes.h"
#include "solo/solo_fixtures.h"
#include "solo/solo_view.h"

using namespace gm::solo;
using gm::imaging::ImageRefPool;
using gm::imaging::ImageRefPtr;
using gm::platform::ManualClockScope;
using gm::platform::Point;
using gm::platform::Rect;
using gm::platform::Size;
using gm::solo::testing::FakeDelegate;
using gm::solo::testing::FakeHost;
using gm::solo::testing::soloFixture;
namespace fx = gm::imaging::testing;

namespace {

bool waitUntil(const std::function<bool()>& done) {
    return gm::platform::runMainUntil(done, 30);
}

class SoloViewTest : public ::testing::Test {
  protected:
    void TearDown() override {
        waitUntil([] {
            return gm::imaging::WorkQueue::shared().runningPool().empty() &&
                   gm::imaging::WorkQueue::shared().waitingPool().empty();
        });
    }

    // Shows a picture and waits for the answer.
    bool show(const std::string& path, std::shared_ptr<gm::sources::Scanner> scanner = nullptr) {
        return showRef(ImageRefPool::getIfPicture(path), std::move(scanner));
    }
    bool showRef(const ImageRefPtr& ref, std::shared_ptr<gm::sources::Scanner> scanner = nullptr) {
        std::optional<bool> answer;
        view->show(ref, std::move(scanner), [&](bool ok) { answer = ok; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(false);
    }

    std::shared_ptr<SoloView> view = SoloView::make(Rect(0, 0, 1000, 800));
    std::shared_ptr<FakeDelegate> delegate = std::make_shared<FakeDelegate>();
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
};

TEST_F(SoloViewTest, AFittedPictureIsCentredAndZoomStepsKeepTheAnchor) {
    view->setSoloDelegate(delegate);
    ASSERT_TRUE(show(soloFixture("large.jpg")));
    EXPECT_EQ(view->imageFrame(), Rect(0, 25, 1000, 750));
    EXPECT_DOUBLE_EQ(view->currentRatio(), 0.625);
    EXPECT_FALSE(view->isOverflow());
    EXPECT_EQ(delegate->zooms, 0);  // the initial zoom tells nobody

    view->zoomBy(std::nullopt, 0.2);
    EXPECT_DOUBLE_EQ(view->zoomRatio(), 0.825);
    EXPECT_EQ(view->zoomAnchor().outerX, 0.5);
    EXPECT_EQ(delegate->zooms, 1);
    EXPECT_TRUE(view->isOverflow());
    EXPECT_TRUE(view->overviewLayer());

    view->setZoom(std::nullopt, 0.825);
    EXPECT_EQ(delegate->zooms, 1);
    view->setZoom(ZoomAnchor::center, 0.825);
    EXPECT_EQ(delegate->zooms, 2);
    view->setZoom(std::nullopt, 25);
    EXPECT_EQ(view->zoomRatio(), 20);

    // Zooming at a point keeps the picture point under it.
    view->setZoom(ZoomAnchor::center, 1);
    const Point pointer{300, 200};
    const Rect before = view->imageFrame();
    const double fx0 = (pointer.x - before.x()) / before.width();
    view->zoomTo(pointer, 1.5);
    const Rect after = view->imageFrame();
    EXPECT_NEAR((pointer.x - after.x()) / after.width(), fx0, 1e-9);

    view->setZoom(ZoomAnchor::center, 0);
    EXPECT_FALSE(view->isOverflow());
    EXPECT_FALSE(view->overviewLayer());
}

TEST_F(SoloViewTest, ZoomingOutStepByStepStopsAtFivePointsASide) {
    view->setSoloDelegate(delegate);
    ASSERT_TRUE(show(soloFixture("large.jpg")));  // 1600 x 1200, fitted at 0.625
    std::vector<Size> sizes;
    for (int step = 0; step < 6; ++step) {
        view->zoomBy(std::nullopt, -0.2);  // Zoom Out
        sizes.push_back(view->imageFrame().size);
    }
    // The first step takes 0.2 off the fitted ratio on screen, the next ones off the ratio;
    // past zero the clamp keeps the shorter side at 5 points.
    EXPECT_EQ(sizes, (std::vector<Size>{{680, 510}, {360, 270}, {40, 30}, {6, 5}, {6, 5}, {6, 5}}));
    EXPECT_EQ(delegate->zooms, 4);  // the steps that changed nothing told nobody
    // A pinch out stops at the same clamp, and a step in starts from the ratio.
    view->magnify({500, 400}, -1);
    EXPECT_EQ(view->imageFrame().size, (Size{6, 5}));
    view->zoomBy(std::nullopt, 0.2);
    EXPECT_NEAR(view->zoomRatio(), 5.0 / 1200 + 0.2, 1e-9);
}

// Pictures smaller than the 5-point floor: twenty steps out never enlarge them, and steps in
// still enlarge them from wherever the steps out left them.
TEST_F(SoloViewTest, StepsOutNeverEnlargeASmallPictureAndStepsInStillWork) {
    struct Case {
        const char* name;
        double startRatio;  // 0: as opened
        Size floor;
    } cases[] = {
        {"tiny.png", 0, {3, 2}},
        {"dot.png", 0, {1, 1}},
        // 9 x 6 down to its own size, where the next step's floor would enlarge it.
        {"tiny.png", 3, {3, 2}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(show(soloFixture(c.name))) << c.name;
        if (c.startRatio != 0) view->setZoom(ZoomAnchor::center, c.startRatio);
        for (int step = 0; step < 20; ++step) {
            const Size before = view->imageFrame().size;
            view->zoomBy(std::nullopt, -0.2);
            const Size after = view->imageFrame().size;
            EXPECT_LE(after.width, before.width) << c.name << ", step " << step;
            EXPECT_LE(after.height, before.height) << c.name << ", step " << step;
        }
        EXPECT_EQ(view->imageFrame().size, c.floor) << c.name;
        for (int step = 0; step < 5; ++step) view->zoomBy(std::nullopt, 0.2);
        EXPECT_GT(view->imageFrame().width(), c.floor.width) << c.name;
        view->setZoom(ZoomAnchor::center, 0);
    }
}

// A picture one pixel wide opens at one point per pixel; Zoom In adds 0.2 to that ratio, and
// Zoom Out steps back to it and no further.
TEST_F(SoloViewTest, AThinPictureStepsByTheRatioBothWays) {
    ASSERT_TRUE(show(soloFixture("thin.png")));
    EXPECT_EQ(view->imageFrame().size, (Size{1, 1000}));
    std::vector<Size> sizes;
    for (const double delta : {0.2, 0.2, -0.2, -0.2, -0.2}) {
        view->zoomBy(std::nullopt, delta);
        sizes.push_back(view->imageFrame().size);
    }
    EXPECT_EQ(sizes, (std::vector<Size>{{1, 1200}, {1, 1400}, {1, 1200}, {1, 1000}, {1, 1000}}));
    EXPECT_DOUBLE_EQ(view->zoomRatio(), 1);
}

TEST_F(SoloViewTest, HoldZoomsAroundThePointAndReleaseRestoresExactly) {
    ASSERT_TRUE(show(soloFixture("large.jpg")));
    ASSERT_TRUE(view->holdZoom({250, 400}));
    EXPECT_TRUE(view->isHoldingZoom());
    EXPECT_DOUBLE_EQ(view->zoomRatio(), 1.5 * 1000 / 1600);
    view->releaseHoldZoom();
    EXPECT_FALSE(view->isHoldingZoom());
    EXPECT_EQ(view->zoomRatio(), 0);
    EXPECT_EQ(view->zoomAnchor(), ZoomAnchor::center);
    EXPECT_EQ(view->imageFrame(), Rect(0, 25, 1000, 750));
    view->setZoom(std::nullopt, 0.5);
    ASSERT_TRUE(view->holdZoom({500, 400}));
    EXPECT_DOUBLE_EQ(view->zoomRatio(), 0.5 + 0.5 * 1000 / 1600);
}

TEST_F(SoloViewTest, DraggingAndTheWheelPanAnOverflowingPictureWithoutGaps) {
    ASSERT_TRUE(show(soloFixture("large.jpg")));
    gm::platform::Event down;
    down.type = gm::platform::EventType::leftMouseDown;
    down.locationInWindow = {500, 400};
    // Not overflowing: drags and wheels go on; the picture stays.
    view->mouseDown(down);
    gm::platform::Event drag = down;
    drag.type = gm::platform::EventType::leftMouseDragged;
    drag.locationInWindow = {600, 400};
    view->mouseDragged(drag);
    EXPECT_EQ(view->imageFrame(), Rect(0, 25, 1000, 750));

    view->setZoom(ZoomAnchor::center, 1);
    const Rect start = view->imageFrame();
    EXPECT_EQ(start, Rect(-300, -200, 1600, 1200));
    view->mouseDown(down);
    drag.locationInWindow = {550, 380};  // 50 right, 20 down on screen
    view->mouseDragged(drag);
    EXPECT_EQ(view->imageFrame(), Rect(-250, -220, 1600, 1200));
    drag.locationInWindow = {2000, 380};
    view->mouseDragged(drag);
    EXPECT_EQ(view->imageFrame().x(), 0);  // the left edge stops at the view's

    gm::platform::Event wheel;
    wheel.type = gm::platform::EventType::scrollWheel;
    wheel.locationInWindow = {500, 400};
    wheel.hasPreciseScrollingDeltas = true;  // a touchpad's points
    wheel.scrollingDeltaX = -100;
    view->scrollWheel(wheel);
    EXPECT_EQ(view->imageFrame().x(), -100);
    wheel.modifierFlags = gm::platform::ModifierFlags::shift;
    view->scrollWheel(wheel);
    EXPECT_EQ(view->imageFrame().x(), -100);
}

TEST_F(SoloViewTest, TheOverviewFollowsZoomAndPan) {
    ASSERT_TRUE(show(soloFixture("large.jpg")));
    view->setZoom(ZoomAnchor::center, 1);
    auto overview = view->overviewLayer();
    ASSERT_TRUE(overview);
    EXPECT_EQ(overview->frame(), Rect(1000 - 80 - 10, 800 - 60 - 40, 80, 60));
    EXPECT_EQ(overview->labelLayer()->text(), "100 %");
    // The picture at (-300, -200, 1600, 1200) in 1000 x 800: the mark is the middle part.
    EXPECT_EQ(overview->markRect(), Rect(15, 10, 50, 40));
    view->moveImage({0, -200});
    EXPECT_EQ(overview->markRect(), Rect(0, 10, 50, 40));
}

TEST_F(SoloViewTest, ThePictureDecodesAtScreenSizeWithADelayedSpinner) {
    // A copy of its own: the shared fixture may hold another test's larger decode, which a new
    // picture would show at once.
    const std::string path = fx::scratchFolder() + "/screen.jpg";
    std::filesystem::copy_file(soloFixture("large.jpg"), path);
    view->setHost(host);
    view->setSoloDelegate(delegate);
    ASSERT_TRUE(show(path));
    EXPECT_EQ(host->loadingDelays, std::vector<double>{0.2});
    EXPECT_EQ(host->hides, 1);
    EXPECT_EQ(delegate->pictureChanges, 1);
    auto ref = view->imageRef();
    const double scale = view->imageLayer()->contentsScale();
    EXPECT_EQ(view->imageLayer()->loadedPixelSize(),
              ref->pixelSize().maxPixel(true, kDecodeLevel, {1920 * scale, 1080 * scale}));
    // The same picture again: answered at once, nobody told, no spinner.
    bool again = false;
    view->show(ref, nullptr, [&](bool ok) { again = ok; });
    EXPECT_TRUE(again);
    EXPECT_EQ(delegate->pictureChanges, 1);
    EXPECT_EQ(host->loadingDelays.size(), 1u);
}

// A picture of its own (no other test's decode in its cache) that fits is decoded once, at
// its fitted size on the screen; a zoom within those pixels asks for nothing, a zoom past them
// for a sharper decode at the layer's level.
TEST_F(SoloViewTest, APictureDecodedForTheScreenIsSharpenedOnlyWhenZoomedPastIt) {
    ManualClockScope time;
    const std::string path = fx::scratchFolder() + "/own.jpg";
    std::filesystem::copy_file(soloFixture("large.jpg"), path);
    view->setHost(host);
    ASSERT_TRUE(show(path));
    auto layer = view->imageLayer();
    const double scale = layer->contentsScale();
    const std::int64_t screenPixels =
        view->imageRef()->pixelSize().maxPixel(true, kDecodeLevel, {1920 * scale, 1080 * scale});
    ASSERT_LT(screenPixels, 1600);
    EXPECT_EQ(layer->loadedPixelSize(), screenPixels);
    EXPECT_FALSE(layer->hasPendingResize());

    view->setZoom(std::nullopt, static_cast<double>(screenPixels - 2) / (1600 * scale));
    EXPECT_FALSE(layer->hasPendingResize());
    view->setZoom(std::nullopt, 1);
    EXPECT_TRUE(layer->hasPendingResize());
    time.clock.advance(0.1);
    EXPECT_EQ(layer->loadingFlag(), -1600);
    ASSERT_TRUE(waitUntil([&] { return layer->loadingFlag() == 0; }));
    EXPECT_EQ(layer->loadedPixelSize(), 1600);
}

TEST_F(SoloViewTest, VeryWidePicturesOpenAtOnePointPerPixelFromTheTop) {
    ASSERT_TRUE(show(soloFixture("panorama.jpg")));
    EXPECT_EQ(view->zoomRatio(), 1);
    EXPECT_EQ(view->imageFrame(), Rect(-1500, -200, 4000, 1000));
    auto tall = SoloView::make(Rect(0, 0, 1000, 1200));
    std::optional<bool> answer;
    tall->show(view->imageRef(), nullptr, [&](bool ok) { answer = ok; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(tall->imageFrame(), Rect(-1500, 100, 4000, 1000));
}

TEST_F(SoloViewTest, AStripsMiniMapCanBeSeen) {
    ASSERT_TRUE(show(soloFixture("strip.jpg")));  // 16000 x 160, opened at one point per pixel
    EXPECT_TRUE(view->isOverflow());
    ASSERT_TRUE(view->overviewLayer());
    const Rect map = view->overviewLayer()->frame();
    EXPECT_EQ(map.size, (Size{80, 20}));
    EXPECT_EQ(map.maxX(), 990);
    EXPECT_EQ(map.maxY(), 760);
}

TEST_F(SoloViewTest, AFileChangeReloadsOnceAfterTheLastNotification) {
    ManualClockScope time;
    view->setSoloDelegate(delegate);
    ASSERT_TRUE(show(soloFixture("large.jpg")));
    view->setZoom(ZoomAnchor::center, 2);
    const int before = delegate->pictureChanges;
    auto ref = view->imageRef();
    view->imageRefChanged(ref, gm::imaging::ImageRefChangeType::reloaded, {});
    time.clock.advance(0.05);
    view->imageRefChanged(ref, gm::imaging::ImageRefChangeType::reloaded, {});
    time.clock.advance(0.05);
    EXPECT_EQ(view->imageLayer()->loadingFlag(), 0);
    time.clock.advance(0.05);
    ASSERT_TRUE(waitUntil([&] { return delegate->pictureChanges == before + 1; }));
    EXPECT_EQ(view->zoomRatio(), 0);  // back to the initial zoom
    time.clock.advance(1);
    EXPECT_EQ(delegate->pictureChanges, before + 1);
}

TEST_F(SoloViewTest, AFailedPictureShowsItsFaceAndIgnoresZoom) {
    view->setSoloDelegate(delegate);
    EXPECT_FALSE(show(fx::fixture("huge-claim.png")));
    EXPECT_EQ(delegate->pictureChanges, 1);
    EXPECT_TRUE(view->isBad());
    view->layout();
    EXPECT_EQ(view->imageFrame(), Rect(400, 300, 200, 200));
    view->setZoom(ZoomAnchor::center, 2);
    view->magnify({500, 400}, 0.5);
    EXPECT_EQ(view->zoomRatio(), 0);
}

TEST_F(SoloViewTest, AFileThatDoesNotOpenShowsTheBrokenFaceToo) {
    // Text under a picture's name: its header never parses, so not even its size is known.
    const auto folder = std::filesystem::path(::testing::TempDir()) / "solo-not-a-picture";
    std::filesystem::create_directories(folder);
    const auto path = (folder / "broken.png").string();
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("not a picture at all\n", file);
        std::fclose(file);
    }
    view->setSoloDelegate(delegate);
    const auto ref = ImageRefPool::getIfPicture(path);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(showRef(ref));
    EXPECT_TRUE(view->isBad());
    EXPECT_EQ(view->imageLayer()->imageRef(), ref);
    EXPECT_EQ(delegate->pictureChanges, 1);
    view->layout();
    EXPECT_EQ(view->imageFrame(), Rect(400, 300, 200, 200));
}

}  // namespace
