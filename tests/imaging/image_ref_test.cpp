// SPDX-License-Identifier: MIT
#include "imaging/image_ref.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "imaging/fake_image_ref.h"
#include "imaging/promise_work.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"

namespace gm::imaging {
namespace {

using testing::FakeImageRef;

class ImageRefTest : public ::testing::Test {
  protected:
    // Runs out the recounts that stored frames requested while the manual clock is still in place,
    // so that none is left for the next test.
    ~ImageRefTest() override { clock.clock.advance(5); }
    platform::ManualClockScope clock;
};

TEST_F(ImageRefTest, CachedThumbnailAnswersGoodEnoughImages) {
    auto ref = std::make_shared<FakeImageRef>("/t/cached.jpg", PixelSize(4000, 3000));
    ref->setThumbnail(0, platform::Image::filled(800, 600, 0xff000000));
    EXPECT_FALSE(ref->cachedThumbnail(0, std::nullopt).isNull());
    // The longest side decides: the 800 x 600 frame answers a request for 800 but not for 801.
    // Frame 1 has no entry at all.
    EXPECT_FALSE(ref->cachedThumbnail(0, 800).isNull());
    EXPECT_TRUE(ref->cachedThumbnail(0, 801).isNull());
    EXPECT_TRUE(ref->cachedThumbnail(1, std::nullopt).isNull());

    // Here the cached frame already has the picture's full size, so it answers even a request for
    // 5000: a new decode could give no more pixels.
    auto small = std::make_shared<FakeImageRef>("/t/small.jpg", PixelSize(800, 600));
    small->setThumbnail(0, platform::Image::filled(800, 600, 0xff000000));
    EXPECT_FALSE(small->cachedThumbnail(0, 5000).isNull());
}

TEST_F(ImageRefTest, SizeOnlyEntriesAnswerNothing) {
    auto ref = std::make_shared<FakeImageRef>("/t/size.jpg");
    // The entry made here has an original size and no frame. Knowing the size must not pass for
    // having an image.
    ref->storeSizeIfAbsent(0, {4000, 3000}, ref->cacheGeneration());
    EXPECT_TRUE(ref->cachedThumbnail(0, std::nullopt).isNull());
}

// A size read on a worker is written on the main thread, and the worker does not wait for
// that: it returns while the main thread runs nothing. A cache emptied before the post runs
// keeps nothing of the read.
TEST_F(ImageRefTest, SizeReadOnAWorkerIsStoredLaterOnMain) {
    struct Case {
        const char* name;
        bool emptiedMeanwhile;
        std::size_t entries;
    };
    for (const Case& c : {Case{"kept", false, 1}, Case{"emptied meanwhile", true, 0}}) {
        SCOPED_TRACE(c.name);
        auto ref = std::make_shared<FakeImageRef>("/t/worker-size.jpg");
        // Taken before the worker starts, as a reader does before it opens the picture. A cache
        // emptied in between has moved on, and a size that carries the older generation is then
        // not stored.
        const std::uint64_t generation = ref->cacheGeneration();
        std::thread worker([&] { ref->storeSizeIfAbsent(0, {40, 30}, generation); });
        worker.join();
        // The worker has ended and the main queue has not run yet, so an empty cache shows that
        // the write was posted and not made on the worker.
        EXPECT_TRUE(ref->thumbnailCache().empty());
        // The unload falls between the post and its run, the one moment at which a late size could
        // refill an emptied cache.
        if (c.emptiedMeanwhile) ref->unload(nullptr);
        platform::drainMainQueue();
        const auto cache = ref->thumbnailCache();
        ASSERT_EQ(cache.size(), c.entries);
        if (c.entries > 0) {
            EXPECT_EQ(cache.at(0).originalSize, (Size{40, 30}));
        }
    }
}

// The work that read a size answers after the size has reached the cache, so its callback on
// the main thread finds it there.
TEST_F(ImageRefTest, AWorksCallbackSeesTheSizeItsBodyRead) {
    auto ref = std::make_shared<FakeImageRef>("/t/work-size.jpg");
    // Stays empty until the callback has run, which tells a callback that found no size (0) from
    // one that never came.
    std::optional<std::size_t> seen;
    WorkQueue::shared().add(PromiseWork::make(
        ref, nullptr, 0, 4,
        [ref](const WorkResolve& resolve, const WorkReject&) {
            // The size is stored before the work resolves, and the test relies on that order:
            // resolved first, the callback could reach the main thread ahead of the size.
            ref->storeSizeIfAbsent(0, {40, 30}, ref->cacheGeneration());
            resolve(ref);
        },
        [&](const WorkResult&) { seen = ref->thumbnailCache().count(0); }));
    ASSERT_TRUE(platform::runMainUntil([&] { return seen.has_value(); }, 10));
    EXPECT_EQ(*seen, 1u);
}

// Sizes read on several workers share the main thread's hops, yet each reaches the cache before
// anything its worker posts afterwards, also when another worker's hop was already pending.
TEST_F(ImageRefTest, SizesReadOnWorkersReachTheCacheBeforeWhatTheyPostNext) {
    constexpr int kWorkers = 4;
    constexpr int kSizesEach = 50;
    std::vector<std::shared_ptr<FakeImageRef>> refs;
    // Each size gets its own reference, 200 in all, so no other worker's write can make a check
    // pass. Worker 2, for example, takes references 100 to 149.
    for (int i = 0; i < kWorkers * kSizesEach; ++i)
        refs.push_back(std::make_shared<FakeImageRef>("/t/burst-" + std::to_string(i) + ".jpg"));
    std::atomic<int> missing{0};
    std::atomic<int> checked{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int i = w * kSizesEach; i < (w + 1) * kSizesEach; ++i) {
                FakeImageRef& ref = *refs[static_cast<std::size_t>(i)];
                ref.storeSizeIfAbsent(0, {40, 30}, ref.cacheGeneration());
                // Posted by the same worker right after its store, so it must find that size in
                // the cache even when the store joined a hop that another worker had requested.
                platform::mainAsync([&] {
                    if (ref.thumbnailCache().count(0) == 0) ++missing;
                    ++checked;
                });
            }
        });
    }
    // The main queue runs nothing until all workers have ended, so sizes and checks from the four
    // threads pile up together before the first is handled.
    for (auto& worker : workers) worker.join();
    // Waiting for all 200 checks also keeps the references and counters alive for as long as
    // posted checks use them.
    ASSERT_TRUE(platform::runMainUntil([&] { return checked == kWorkers * kSizesEach; }, 10));
    EXPECT_EQ(missing, 0);
}

TEST_F(ImageRefTest, SetThumbnailTakesFrameZerosSizeForANewFrame) {
    auto ref = std::make_shared<FakeImageRef>("/t/frames.gif", PixelSize(40, 30));
    // Frame 2 has its own size before its image arrives and must keep it. Frame 3 has no entry
    // yet, so it takes the 40 x 30 of frame 0.
    ref->storeSizeIfAbsent(2, {20, 10}, ref->cacheGeneration());
    ref->setThumbnail(3, platform::Image::filled(4, 3, 0xff000000));
    ref->setThumbnail(2, platform::Image::filled(4, 2, 0xff000000));
    auto cache = ref->thumbnailCache();
    EXPECT_EQ(cache[3].originalSize, (Size{40, 30}));
    EXPECT_EQ(cache[2].originalSize, (Size{20, 10}));
    // Only the stored frames cost memory, not the original sizes: 4 x 3 and 4 x 2 pixels make 20,
    // which is 160 bytes at 8 a pixel.
    EXPECT_EQ(ref->memoryCost(), (12u + 8u) * 8u);
}

TEST_F(ImageRefTest, ClearThumbnailsKeepsHeldImagesUnlessAll) {
    auto ref = std::make_shared<FakeImageRef>("/t/clear.jpg");
    // The local copy is what makes frame 0 count as held. Frame 1 is stored from a temporary and
    // has no holder besides the cache.
    auto shown = platform::Image::filled(10, 10, 0xff000000);
    ref->setThumbnail(0, shown);
    ref->setThumbnail(1, platform::Image::filled(10, 10, 0xff000000));
    // Without `all`, the unheld frame goes but its entry stays with the original size, so the size
    // need not be read again. The call with true below removes the entries too, the held one
    // included.
    ref->clearThumbnails(false);
    auto cache = ref->thumbnailCache();
    ASSERT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache[0].thumbnail, shown);
    EXPECT_TRUE(cache[1].thumbnail.isNull());
    EXPECT_EQ(cache[1].originalSize, (Size{4000, 3000}));
    ref->clearThumbnails(true);
    EXPECT_TRUE(ref->thumbnailCache().empty());
}

TEST_F(ImageRefTest, ReleaseUnloadsOrMarksForEviction) {
    std::vector<std::string> unloads;
    auto ref = std::make_shared<FakeImageRef>("/t/release.jpg", PixelSize(40, 30), &unloads);
    // With no frame stored there is nothing to unload: the answer is false and the priority
    // becomes the largest value, which a trim visits first.
    EXPECT_FALSE(ref->release(nullptr));
    EXPECT_EQ(ref->cachePriority(), std::numeric_limits<std::uint64_t>::max());

    ref->setThumbnail(0, platform::Image::filled(4, 3, 0xff000000));
    // Puts an ordinary priority back after the mark. Now that there is a frame and no other
    // holder, the release unloads and answers true.
    ref->setCachePriority(11);
    EXPECT_TRUE(ref->release(nullptr));
    EXPECT_EQ(unloads.size(), 1u);

    // Held by the caller, the scanner's list and a view: kept, marked for eviction first.
    auto list = ref;
    // With the caller and the list this makes three holders, one more than a release accepts for
    // an unload.
    auto view = ref;
    ref->setThumbnail(0, platform::Image::filled(4, 3, 0xff000000));
    ref->setCachePriority(3);
    EXPECT_FALSE(ref->release(nullptr));
    EXPECT_EQ(unloads.size(), 1u);
    // Once the view lets go, only the caller and the list remain: unloaded at once.
    view.reset();
    ref->setCachePriority(3);
    EXPECT_TRUE(ref->release(nullptr));
    EXPECT_EQ(unloads.size(), 2u);
}

TEST_F(ImageRefTest, LoadAsyncOnALoadedReferenceAnswersAtOnce) {
    auto ref = std::make_shared<FakeImageRef>("/t/async.jpg");
    ref->loaded = true;
    bool called = false;
    // The callback has to run inside this call, since the test never runs the main queue. The
    // result must hold exactly an ImageRefPtr: any_cast throws on another type, even on a pointer
    // to the derived class.
    ref->loadAsync(
        nullptr, [&](WorkResult r) { called = std::any_cast<ImageRefPtr>(r) == ref; }, nullptr);
    EXPECT_TRUE(called);
}

TEST_F(ImageRefTest, LoadAsyncOpensOnAWorkerWithoutAHolder) {
    auto ref = std::make_shared<FakeImageRef>("/t/async2.jpg");
    bool called = false;
    ref->loadAsync(
        nullptr, [&](WorkResult r) { called = std::any_cast<ImageRefPtr>(r) == ref; }, nullptr);
    // Unlike the loaded case, nothing is answered within the call. The callback comes only once
    // the main queue runs below.
    EXPECT_FALSE(called);
    ASSERT_TRUE(platform::runMainUntil([&] { return called; }, 10));
    EXPECT_TRUE(ref->isLoaded());
}

class CountingListener final : public ImageRefListener {
  public:
    void imageRefChanged(const std::shared_ptr<ImageRef>&, ImageRefChangeType,
                         const std::any&) override {
        EXPECT_TRUE(platform::isMainThread());
        ++told;
    }
    // A plain int is enough, since it is changed and read on the main thread only, also when a
    // worker emits.
    int told = 0;
};

TEST_F(ImageRefTest, ListenersAreAddedOnceAndPrunedWhenGone) {
    auto ref = std::make_shared<FakeImageRef>("/t/listen.jpg");
    auto listener = std::make_shared<CountingListener>();
    auto gone = std::make_shared<CountingListener>();
    ref->addListener(listener);
    // Adding the same listener twice must not tell it twice, hence the count of 1 after one emit.
    ref->addListener(listener);
    ref->addListener(gone);
    // Drops the test's only pointer to this listener while it is still registered; the emit below
    // must get past it.
    gone.reset();
    ref->emit(ImageRefChangeType::reloaded, {});
    EXPECT_EQ(listener->told, 1);
    // Removal goes by the object's address. The second emit leaves the count at 1.
    ref->removeListener(listener.get());
    ref->emit(ImageRefChangeType::reloaded, {});
    EXPECT_EQ(listener->told, 1);
}

TEST_F(ImageRefTest, EmitFromAWorkerTellsLaterOnMain) {
    auto ref = std::make_shared<FakeImageRef>("/t/emit.jpg");
    auto listener = std::make_shared<CountingListener>();
    ref->addListener(listener);
    // Atomic because the worker sets it while the main thread polls it. It is set after emit()
    // returns, as the worker's last use of the test's locals.
    std::atomic<bool> returned{false};
    platform::workerAsync([&] {
        ref->emit(ImageRefChangeType::reloaded, {});
        returned = true;
    });
    ASSERT_TRUE(platform::runMainUntil([&] { return returned.load(); }, 10));
    // A separate wait, because the worker's emit() only posts the news: its return does not mean
    // that the listener has been told.
    ASSERT_TRUE(platform::runMainUntil([&] { return listener->told == 1; }, 10));
}

}  // namespace
}  // namespace gm::imaging
