// SPDX-License-Identifier: MIT
// A folder opened in a new window, through real picture windows and grids under the manual
// clock, with pictures whose decodes never end: the window shows at the timer after its load,
// its cards still loading, and once it has its size the first picture's card stands 10 points
// below the top of the grid's visible area, however the sizes of the cards arrived.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include <QTemporaryDir>

#include "app/picture_body.h"
#include "app/picture_controller.h"
#include "app/picture_window.h"
#include "app/picture_window_port.h"
#include "app/thumbnail_grid_adapter.h"
#include "foundation/config.h"
#include "imaging/image_ref_pool.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"
#include "platform/files/file_path.h"
#include "thumbnails/thumbnail_image.h"

namespace gm::app {
namespace {

namespace fs = std::filesystem;

// A camera picture that opens at once (its card reads its size in a work) and whose decodes
// are held for ever, as a picture far too slow to decode would hold them.
class HeldPicture final : public imaging::ImageRef {
  public:
    static std::shared_ptr<HeldPicture> make(const std::string& path) {
        return std::shared_ptr<HeldPicture>(new HeldPicture(path));
    }
    std::optional<imaging::Date> shootDate() override { return std::nullopt; }
    bool isLoaded() const override { return _opened.load(); }
    imaging::PixelSize pixelSize() override { return imaging::PixelSize(6000, 4000); }
    imaging::ImageRefPtr load() override {
        _opened = true;
        return shared_from_this();
    }
    void reload() override {}
    void loadCGImage(const imaging::AnyObject&, std::uint64_t, std::optional<std::int64_t>,
                     imaging::WorkCallback, imaging::WorkAborted) override {
        ++decodesAsked;
    }
    void preloadCGImage(const imaging::AnyObject&, std::uint64_t, std::int64_t, std::int64_t,
                        imaging::WorkCallback) override {}
    void loadCGImageForSize(const imaging::AnyObject&, std::uint64_t, std::int64_t, bool,
                            std::int64_t, imaging::Size, imaging::WorkCallback) override {}
    void unload(const imaging::AnyObject&) override {}

    static inline std::atomic<int> decodesAsked{0};

  private:
    explicit HeldPicture(const std::string& path)
        : ImageRef(path, imaging::ImageRefType::jpeg, 1, std::nullopt, std::nullopt) {}
    std::atomic<bool> _opened{false};
};

bool queueIdle() {
    return imaging::WorkQueue::shared().runningPool().empty() &&
           imaging::WorkQueue::shared().waitingPool().empty();
}

// A folder of six sub-folders (a picture in each) and then 31 pictures, every one held.
class GridWindowLaunchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(_dir.isValid());
        root = platform::canonicalPath(_dir.path().toStdString());
        for (int i = 1; i <= 6; ++i) add(root + "/folder " + std::to_string(i) + "/inside.jpg");
        for (int i = 1; i <= 31; ++i) add(root + "/" + std::to_string(100 + i) + ".jpg");
        PictureController::setWindowFactory(pictureWindowFactory());
        setGridMaker(ThumbnailGridAdapter::make);
        foundation::Config::setDisplayMode(DisplayMode::solo);
        HeldPicture::decodesAsked = 0;
    }
    void TearDown() override {
        if (controller && controller->port()) controller->port()->close();
        controller.reset();
        for (int i = 0; i < 20; ++i) step(0.1);
        platform::runMainUntil(queueIdle, 20);
        platform::drainMainQueue();
        setGridMaker(nullptr);
        PictureController::setWindowFactory(nullptr);
    }

    void add(const std::string& path) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << "held";
        pictures.push_back(HeldPicture::make(path));
        imaging::ImageRefPool::registerRef(pictures.back());
    }

    // One step of the program's life: the works and hops it waits for, the frames it asked
    // for, then `seconds` of the manual clock.
    void step(double seconds) {
        platform::runMainUntil(queueIdle, 5);
        platform::drainMainQueue();
        time.clock.fireFrame();
        platform::drainMainQueue();
        time.clock.advance(seconds);
    }

    std::shared_ptr<PictureWindow> window() const {
        return std::dynamic_pointer_cast<PictureWindow>(
            controller && controller->port() ? controller->port()->platformWindow() : nullptr);
    }
    bool shown() const {
        const auto w = window();
        return w && w->isVisible();
    }
    std::shared_ptr<thumbnails::ThumbnailView> grid() const {
        const auto w = window();
        const auto adapter = std::dynamic_pointer_cast<ThumbnailGridAdapter>(
            w && w->picBody() ? w->picBody()->thumbView() : nullptr);
        return adapter ? adapter->grid() : nullptr;
    }
    // The card of the folder's first picture, the grid's focus.
    thumbnails::ThumbnailCardPtr focusCard() const {
        const auto g = grid();
        if (!g) return nullptr;
        for (const auto& card : g->document()->cards())
            if (!card->isFolder()) return card;
        return nullptr;
    }

    // Opens the folder; steps until its window shows, at most `seconds` of the clock.
    void launch(double seconds) {
        controller = PictureController::initWithUrls({root});
        for (double t = 0; t < seconds && !shown(); t += kStep) {
            step(kStep);
            if (asked < 0 && HeldPicture::decodesAsked > 0) asked = time.clock.now();
        }
    }

    static constexpr double kStep = 0.01;
    platform::ManualClockScope time;
    std::string root;
    std::vector<std::shared_ptr<HeldPicture>> pictures;
    std::shared_ptr<PictureController> controller;
    // When the grid first asked for a thumbnail: its first screen was laid out and loading.
    double asked = -1;

  private:
    QTemporaryDir _dir;
};

// The thumbnails in view are asked for while the window is hidden; the window shows at the
// timer after its load, not once they are in, and shows its cards loading.
TEST_F(GridWindowLaunchTest, TheWindowShowsAtItsTimerWhileItsThumbnailsDecode) {
    launch(3);
    ASSERT_TRUE(shown()) << "the window never showed";
    ASSERT_GE(asked, 0) << "no thumbnail was asked for";
    EXPECT_LE(time.clock.now() - asked, 0.05 + 3 * kStep)
        << "shown " << time.clock.now() - asked << " s after its thumbnails were asked for";
    const auto g = grid();
    ASSERT_TRUE(g);
    const auto visible = g->documentVisibleRect();
    int loading = 0;
    for (const auto& card : g->document()->cards()) {
        const auto image = std::dynamic_pointer_cast<thumbnails::ThumbnailImage>(card);
        if (image && card->frame().intersects(visible) && image->isAwaitingThumbnail()) ++loading;
    }
    EXPECT_GT(loading, 0) << "the cards in view show their loading look";
}

// The size reads end one by one after the folder cards are laid out, and the window takes its
// fitted size and its place after the grid revealed its focus: once it rests, the focus card's
// top is 10 points below the visible top.
TEST_F(GridWindowLaunchTest, TheFirstPictureStandsTenPointsBelowTheTop) {
    launch(3);
    ASSERT_TRUE(shown()) << "the window never showed";
    for (int i = 0; i < 100; ++i) step(kStep);
    const auto g = grid();
    const auto card = focusCard();
    ASSERT_TRUE(g && card);
    const auto visible = g->documentVisibleRect();
    const double bottom = std::max(0.0, g->document()->documentFrame().height() - visible.height());
    ASSERT_GT(bottom, card->frame().minY()) << "the grid scrolls far enough to show it";
    EXPECT_EQ(card->frame().minY() - visible.minY(), 10)
        << "card at " << card->frame().minY() << ", visible from " << visible.minY() << ", grid "
        << visible.width() << " x " << visible.height();
}

}  // namespace
}  // namespace gm::app
