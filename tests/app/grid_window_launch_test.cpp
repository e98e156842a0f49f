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
#include <ostream>
#include <set>
#include <string>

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
// a closed gate lets the reads of the pictures it was told through.
class SizeGate {
  public:
    void pass(const imaging::ImageRef* picture) {
        std::unique_lock lock(_mutex);
        _waiting.insert(picture);
        _changed.notify_all();
        _changed.wait(lock, [&] { return passes(picture); });
        _waiting.erase(picture);
    }
    // Closed but to the pictures of these file names.
    void close(std::set<std::string> names) {
        std::lock_guard lock(_mutex);
        _closed = true;
        _names = std::move(names);
    }
    void let(const std::string& name) {
        {
            std::lock_guard lock(_mutex);
            _names.insert(name);
        }
        _changed.notify_all();
    }
    void open() {
        {
            std::lock_guard lock(_mutex);
            _closed = false;
        }
        _changed.notify_all();
    }
    // The reads that wait at the gate and may not pass.
    std::size_t holding() {
        std::lock_guard lock(_mutex);
        return static_cast<std::size_t>(std::count_if(
            _waiting.begin(), _waiting.end(), [&](const auto* read) { return !passes(read); }));
    }
    bool holds(const void* picture) {
        std::lock_guard lock(_mutex);
        const auto at = std::find(_waiting.begin(), _waiting.end(), picture);
        return at != _waiting.end() && !passes(*at);
    }

  private:
    bool passes(const imaging::ImageRef* picture) const {
        return !_closed || _names.count(fs::path(picture->path()).filename().string()) > 0;
    }

    std::mutex _mutex;
    std::condition_variable _changed;
    bool _closed = false;
    std::set<std::string> _names;
    std::set<const imaging::ImageRef*> _waiting;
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
        if (!platform::isMainThread()) gate.pass(this);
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

// Nothing runs but the size reads the gate holds, and nothing else can start while they wait:
// every running work waits at the gate, or waits for a worker that a held read keeps.
bool onlyHeldReadsLeft() {
    const auto& queue = imaging::WorkQueue::shared();
    const std::size_t held = HeldPicture::gate.holding();
    if (held == 0) return false;
    const bool workersTaken = held >= static_cast<std::size_t>(imaging::WorkQueue::poolThreads(
                                          queue.limit(), platform::usableProcessorCount()));
    return std::all_of(
        queue.runningPool().begin(), queue.runningPool().end(), [&](const auto& work) {
            return HeldPicture::gate.holds(work->target().get()) ||
                   (workersTaken && work->priority() > imaging::WorkQueue::kUrgentPriority);
        });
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

    // The works and hops the program waits for have run: only the reads the gate holds are
    // left, or nothing.
    static void settle() {
        const auto settled = [] { return queueIdle() || onlyHeldReadsLeft(); };
        for (int round = 0; round < 100; ++round) {
            if (!platform::runMainUntil(settled, 5)) return;
            platform::drainMainQueue();
            if (settled()) return;
        }
    }

    // One step of the program's life: the works and hops it waits for, the frames it asked
    // for, then `seconds` of the manual clock.
    void step(double seconds) {
        settle();
        time.clock.fireFrame();
        settle();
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

    // Opens the folder; steps until its window shows, at most `seconds` of the clock. With
    // `sizesAt`, only the size reads of the first row pass at first, the focus card's (the first
    // picture's) among them unless `focusAt` holds it back until then; the others pass once
    // `sizesAt` seconds have passed.
    void launch(double seconds, double sizesAt = 0, double focusAt = 0) {
        if (sizesAt > 0) {
            HeldPicture::gate.close({"102.jpg", "103.jpg"});
            if (focusAt == 0) HeldPicture::gate.let("101.jpg");
        }
        controller = PictureController::initWithUrls({root});
        for (int i = 0; i * kStep < seconds && !shown(); ++i) {
            const double t = i * kStep;
            settle();
            const bool holding = HeldPicture::gate.holding() > 0;
            if (holding) aheadOfSizes = std::max(aheadOfSizes, worksAheadOfSizeReads());
            if (focusAt > 0 && t >= focusAt) HeldPicture::gate.let("101.jpg");
            if (t >= sizesAt && holding) HeldPicture::gate.open();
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
    // The most works that waited to run ahead of the size reads while the gate held some.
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

// When the focus card's size read ends: with the first row's, or only after the grid has
// filled its hidden window with the folders' cards, which a slow disk may well give.
struct FocusRead {
    const char* name;
    double at;
};

void PrintTo(const FocusRead& read, std::ostream* out) {
    *out << read.name;
}

class GridWindowFirstFitTest : public GridWindowLaunchTest,
                               public ::testing::WithParamInterface<FocusRead> {};

// The first row's sizes come at once, and the grid fills its hidden window with the folders'
// cards and that row; the others come only half a second later. The window, still hidden,
// waits for the sizes of the cards that fill the screen (pictures of 600 x 100: the folder rows
// and several rows of pictures reach its height), asking for no thumbnail or folder preview
// meanwhile, so that the reads go first; then its first fit takes the screen's height and it
// shows at its timer.
TEST_P(GridWindowFirstFitTest, TheFirstFitTakesTheSizesOfTheCardsThatFillTheScreen) {
    HeldPicture::size = imaging::PixelSize(600, 100);
    launch(4, 0.5, GetParam().at);
    ASSERT_TRUE(shown()) << "the window never showed";
    EXPECT_EQ(aheadOfSizes, 0) << "thumbnails were asked for ahead of the sizes";
    EXPECT_LE(time.clock.now(), 0.5 + 0.05 + 4 * kStep) << "shown late";
    EXPECT_EQ(window()->frame().height(), screenHeight());
}

// Sizes that do not come hold the hidden window back a second at most from its load, which
// ends as the focus card has its size; it then fits what it has, and its cards ask for their
// thumbnails.
TEST_P(GridWindowFirstFitTest, SizesThatDoNotComeHoldTheWindowBackASecondAtMost) {
    HeldPicture::size = imaging::PixelSize(600, 100);
    const double loaded = GetParam().at;
    launch(5, 10, loaded);
    ASSERT_TRUE(shown()) << "the window never showed";
    EXPECT_GE(time.clock.now(), loaded + 1 + 0.05);
    EXPECT_LE(time.clock.now(), loaded + 1 + 0.05 + 0.3) << "shown late";
    EXPECT_LT(window()->frame().height(), screenHeight());
    EXPECT_GT(worksAheadOfSizeReads(), 0) << "the cards in view asked for no thumbnail";
}

INSTANTIATE_TEST_SUITE_P(FocusRead, GridWindowFirstFitTest,
                         ::testing::Values(FocusRead{"WithTheFirstRow", 0},
                                           FocusRead{"AfterTheFill", 0.3}),
                         [](const ::testing::TestParamInfo<FocusRead>& read) {
                             return std::string(read.param.name);
                         });

}  // namespace
}  // namespace gm::app
