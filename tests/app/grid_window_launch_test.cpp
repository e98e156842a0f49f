// SPDX-License-Identifier: MIT
// A folder opened in a new window, through real picture windows and grids under the manual
// clock, with pictures whose decodes never end: the window shows at the timer after its load,
// its cards still loading, and once it has its size the first picture's card stands 10 points
// below the top of the grid's visible area, however the sizes of the cards arrived. Size reads
// held as a slow disk holds them do not give the window a first fit from the first rows alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <QTemporaryDir>

#include "app/picture_body.h"
#include "app/picture_controller.h"
#include "app/picture_window.h"
#include "app/picture_window_port.h"
#include "app/thumbnail_grid_adapter.h"
#include "app/window_sizing.h"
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

// Where the size reads of the pictures wait while it is closed, as reads from a slow disk would;
// a closed gate lets a given number through first.
class SizeGate {
  public:
    void pass() {
        std::unique_lock lock(_mutex);
        ++_waiting;
        _opened.wait(lock, [this] { return !_closed || _passes > 0; });
        if (_closed) --_passes;
        --_waiting;
    }
    void close(int passes) {
        std::lock_guard lock(_mutex);
        _closed = true;
        _passes = passes;
    }
    void open() {
        {
            std::lock_guard lock(_mutex);
            _closed = false;
        }
        _opened.notify_all();
    }
    // Closed, with a read waiting at it: the queue cannot go on until it opens.
    bool holding() {
        std::lock_guard lock(_mutex);
        return _closed && _passes == 0 && _waiting > 0;
    }

  private:
    std::mutex _mutex;
    std::condition_variable _opened;
    bool _closed = false;
    int _passes = 0;
    int _waiting = 0;
};

// A camera picture that opens at once (its card reads its size in a work) and whose decodes
// are held for ever, as a picture far too slow to decode would hold them.
class HeldPicture final : public imaging::ImageRef {
  public:
    static std::shared_ptr<HeldPicture> make(const std::string& path) {
        return std::shared_ptr<HeldPicture>(new HeldPicture(path));
    }
    std::optional<imaging::Date> shootDate() override { return std::nullopt; }
    bool isLoaded() const override { return _opened.load(); }
    // Read in a work, through the gate; on the main thread from what was read.
    imaging::PixelSize pixelSize() override {
        if (!platform::isMainThread()) gate.pass();
        return size;
    }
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
    static inline imaging::PixelSize size{6000, 4000};
    static inline SizeGate gate;

  private:
    explicit HeldPicture(const std::string& path)
        : ImageRef(path, imaging::ImageRefType::jpeg, 1, std::nullopt, std::nullopt) {}
    std::atomic<bool> _opened{false};
};

// Thumbnails and folder previews waiting to run before the waiting size reads.
int worksAheadOfSizeReads() {
    const auto waiting = imaging::WorkQueue::shared().waitingPool();
    return static_cast<int>(std::count_if(waiting.begin(), waiting.end(), [](const auto& work) {
        return work->priority() < thumbnails::ThumbnailImage::sizeReadPriority;
    }));
}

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
        HeldPicture::size = imaging::PixelSize(6000, 4000);
    }
    void TearDown() override {
        HeldPicture::gate.open();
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
        platform::runMainUntil([] { return queueIdle() || HeldPicture::gate.holding(); }, 5);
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

    // Opens the folder; steps until its window shows, at most `seconds` of the clock. After the
    // first three (the first row's), the size reads pass once `sizesAt` seconds have passed.
    void launch(double seconds, double sizesAt = 0) {
        if (sizesAt > 0) HeldPicture::gate.close(3);
        controller = PictureController::initWithUrls({root});
        for (double t = 0; t < seconds && !shown(); t += kStep) {
            if (t >= sizesAt && HeldPicture::gate.holding()) {
                aheadOfSizes = worksAheadOfSizeReads();
                HeldPicture::gate.open();
            }
            step(kStep);
            if (asked < 0 && HeldPicture::decodesAsked > 0) asked = time.clock.now();
        }
    }
    // The height a fit gives a grid taller than the screen: the screen's, less the inset.
    double screenHeight() const { return sizing::insetScreen(window()->screenFrame()).height(); }

    static constexpr double kStep = 0.01;
    platform::ManualClockScope time;
    std::string root;
    std::vector<std::shared_ptr<HeldPicture>> pictures;
    std::shared_ptr<PictureController> controller;
    // When the grid first asked for a thumbnail: its first screen was laid out and loading.
    double asked = -1;
    // How many works waited to run ahead of the size reads as the held ones passed.
    int aheadOfSizes = -1;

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

// The first row's sizes come at once, and the grid fills its hidden window with the folders'
// cards and that row; the others come only half a second later. The window, still hidden,
// waits for the sizes of the cards that fill the screen (pictures of 600 x 100: the folder rows
// and several rows of pictures reach its height), asking for no thumbnail or folder preview
// meanwhile, so that the reads go first; then its first fit takes the screen's height and it
// shows at its timer.
TEST_F(GridWindowLaunchTest, TheFirstFitTakesTheSizesOfTheCardsThatFillTheScreen) {
    HeldPicture::size = imaging::PixelSize(600, 100);
    launch(4, 0.5);
    ASSERT_TRUE(shown()) << "the window never showed";
    EXPECT_EQ(aheadOfSizes, 0) << "thumbnails were asked for ahead of the sizes";
    EXPECT_LE(time.clock.now(), 0.5 + 0.05 + 4 * kStep) << "shown late";
    EXPECT_EQ(window()->frame().height(), screenHeight());
}

// Sizes that do not come hold the hidden window back a second at most; it then fits what it
// has, and its cards ask for their thumbnails.
TEST_F(GridWindowLaunchTest, SizesThatDoNotComeHoldTheWindowBackASecondAtMost) {
    HeldPicture::size = imaging::PixelSize(600, 100);
    launch(5, 10);
    ASSERT_TRUE(shown()) << "the window never showed";
    EXPECT_GE(time.clock.now(), 1 + 0.05);
    EXPECT_LE(time.clock.now(), 1 + 0.05 + 0.3) << "shown late";
    EXPECT_LT(window()->frame().height(), screenHeight());
    EXPECT_GT(worksAheadOfSizeReads(), 0) << "the cards in view asked for no thumbnail";
}

}  // namespace
}  // namespace gm::app
