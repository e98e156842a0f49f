// SPDX-License-Identifier: MIT
// The image source's requests: cache hits, the works they queue, the memory gate, unload.

#include "imaging/image_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source_load_work.h"
#include "imaging/queue_blocker.h"
#include "platform/dispatch/dispatch.h"
#include "platform/dispatch/timers.h"

namespace gm::imaging {
namespace {

// Exercises a raster picture's reference from opening to unloading: what a size read or decode
// leaves in the cache, which works a request queues and with what priority, and what a reload or a
// changed file makes of earlier knowledge. Most tests copy a fixture into a scratch folder, open
// it through the pool and drive the reference directly. Where a queued work must be inspected
// before it runs, a QueueBlocker is held for that time. Results that arrive through the main queue
// need that queue drained or run before they are checked.
std::shared_ptr<ImageSource> copyOfPlain() {
    const std::string path = testing::scratchFolder() + "/plain.jpg";
    std::filesystem::copy_file(testing::fixture("plain.jpg"), path);
    return std::dynamic_pointer_cast<ImageSource>(ImageRefPool::getIfPicture(path));
}

// Gives the address under which the queue files this picture's works. The cast to the base comes
// before the conversion to void*, because a base part may lie at another address than the whole
// object and void* comparison would then fail.
const void* keyOf(const std::shared_ptr<ImageSource>& source) {
    return static_cast<const ImageRef*>(source.get());
}

TEST(ImageSourceTest, DefaultFlagsCombineSideAndFrame) {
    // The flag is the side times 1,000,000 plus the frame times 10, so 1024 and frame 3 give
    // 1,024,000,030.
    EXPECT_EQ(ImageSourceLoadCGImageWork::defaultFlag(1024, 3), 1024 * 1000000 + 30);
    EXPECT_EQ(ImageSourceLoadCGImageWork::defaultFlag(std::nullopt, 0), 0);
    // The largest side must stop at the type's maximum, since multiplying it would overflow.
    EXPECT_EQ(ImageSourceLoadCGImageWork::defaultFlag(std::numeric_limits<std::int64_t>::max(), 1),
              std::numeric_limits<std::int64_t>::max());
}

TEST(ImageSourceTest, AMissingFileIsTriedOnceUntilUnloaded) {
    const std::string folder = testing::scratchFolder();
    // The type is passed in because the file does not exist yet.
    auto source = std::dynamic_pointer_cast<ImageSource>(ImageRefPool::get(
        folder + "/later.jpg", ImageRefType::jpeg, 0, std::nullopt, std::nullopt));
    // A failed load still marks the picture as loaded, so the second load below gives null even
    // though the file is there by then. Only the unload clears that mark and lets the file be
    // read.
    EXPECT_EQ(source->load(), nullptr);
    EXPECT_TRUE(source->isLoaded());
    std::filesystem::copy_file(testing::fixture("plain.jpg"), folder + "/later.jpg");
    EXPECT_EQ(source->load(), nullptr);
    source->unload(nullptr);
    EXPECT_EQ(source->load(), source);
}

// The size read that opens a picture leaves frame 0's size in the cache as well as the size of
// the frame it read, whether it runs on the main thread or on a worker. The pool has room: a trim
// that an earlier reference's end scheduled would otherwise empty the cache when the hop's drain
// runs its timer.
TEST(ImageSourceTest, ASizeReadThatOpensThePictureCachesFrameZero) {
    const testing::RoomyPool room;
    struct Case {
        const char* name;
        std::int64_t frame;
        bool onWorker;
    };
    for (const Case& c : {Case{"frame 0", 0, false}, Case{"frame 2", 2, false},
                          Case{"frame 0 on a worker", 0, true},
                          Case{"frame 2 on a worker", 2, true}}) {
        SCOPED_TRACE(c.name);
        const std::string path = testing::scratchFolder() + "/animated.gif";
        // copy_file without an overwrite option fails on an existing target, so each case depends
        // on getting a folder of its own. A new path also means a reference that has not been
        // opened.
        std::filesystem::copy_file(testing::fixture("animated.gif"), path);
        auto source = std::dynamic_pointer_cast<ImageSource>(ImageRefPool::getIfPicture(path));
        ASSERT_NE(source, nullptr);
        Size read;
        if (c.onWorker) {
            std::thread worker([&] { read = source->originalSize(c.frame); });
            // The join orders the worker's write to read before this thread's use of it.
            worker.join();
            // A worker hands its sizes to the cache through the main queue, so they are there only
            // after this drain.
            platform::drainMainQueue();
        } else {
            read = source->originalSize(c.frame);
        }
        EXPECT_EQ(read, (Size{32, 24}));
        const auto cache = source->thumbnailCache();
        // Reading frame 0 leaves one entry; reading frame 2 leaves two, for frames 0 and 2.
        EXPECT_EQ(cache.size(), c.frame == 0 ? 1u : 2u);
        ASSERT_EQ(cache.count(0), 1u);
        EXPECT_EQ(cache.at(0).originalSize, (Size{32, 24}));
        EXPECT_EQ(cache.count(c.frame), 1u);
    }
}

TEST(ImageSourceTest, ReloadOfADeletedFileStillTellsListeners) {
    auto source = copyOfPlain();
    ASSERT_NE(source->load(), nullptr);
    EXPECT_EQ(source->pixelSize(), PixelSize(64, 48));
    std::filesystem::remove(source->path());
    source->reload();
    // The reload must drop the remembered 64 x 48, or the deleted file would still report it.
    EXPECT_EQ(source->pixelSize(), PixelSize(0, 0));
    EXPECT_EQ(source->load(), nullptr);
}

// A file rewritten under a reference that read it before: the reload reads what it holds now,
// its size and the date its picture was taken, also when the first read found nothing.
TEST(ImageSourceTest, AReloadReadsTheRewrittenFilesSizeAndDate) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
    };
    for (const Case& c : {Case{"a date written in", "plain.jpg", "exif-south-west.jpg"},
                          Case{"a file read while empty", "zero-bytes.jpg", "exif-south-west.jpg"},
                          Case{"a date taken out", "exif-south-west.jpg", "plain.jpg"}}) {
        SCOPED_TRACE(c.name);
        const std::string folder = testing::scratchFolder();
        // Puts a fixture under the given name, replacing what was there, and returns the pool's
        // reference for it. Overwriting is needed because the second call for "rewritten.jpg"
        // writes to the same path.
        const auto open = [&](const char* name, const char* fixture) {
            std::filesystem::copy_file(testing::fixture(fixture), folder + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
            return ImageRefPool::getIfPicture(folder + "/" + name);
        };
        const auto contentOf = [](const ImageRefPtr& ref) {
            return std::make_pair(ref->pixelSize(), ref->shootDate());
        };
        const ImageRefPtr source = open("rewritten.jpg", c.before);
        ASSERT_NE(source, nullptr);
        // Reading here makes the reference remember the old size and date, which the reload then
        // has to replace.
        const auto before = contentOf(source);
        // Called for the copy alone; the reference it returns is not used.
        open("rewritten.jpg", c.after);
        source->reload();
        // The same content under a path not read before supplies the expected values.
        const auto expected = contentOf(open("fresh.jpg", c.after));
        // Guards the next check: if both fixtures had equal size and date, a reload that did
        // nothing would pass.
        EXPECT_NE(before, expected);
        EXPECT_EQ(contentOf(source), expected);
    }
}

// Counts the notices it gets, whatever kind of change they report, so a test can tell one notice
// from none or several.
class ChangeHeard final : public ImageRefListener {
  public:
    void imageRefChanged(const ImageRefPtr&, ImageRefChangeType, const std::any&) override {
        ++told;
    }
    int told = 0;
};

// A picture that the single view's preload or the pool's trim closed, whose file is rewritten
// in another shape: one that a view or a card listens to is read again at once and its listeners
// told; one nobody listens to stays closed, but forgets the old size, so that whoever asks for
// it next measures the new file.
TEST(ImageSourceTest, AClosedPictureWhoseFileChangedIsOpenedOnlyForItsListeners) {
    const testing::RoomyPool room;
    for (const bool listened : {true, false}) {
        SCOPED_TRACE(listened ? "listened to" : "nobody listens");
        const std::string path = testing::scratchFolder() + "/p.jpg";
        std::filesystem::copy_file(testing::fixture("plain.jpg"), path);
        const ImageRefPtr source = ImageRefPool::getIfPicture(path);
        ASSERT_EQ(source->pixelSize(), PixelSize(64, 48));
        // Closes the picture for all holders, while the size measured above is still remembered.
        source->unload(nullptr);
        std::filesystem::copy_file(testing::fixture("orientation-6.jpg"), path,
                                   std::filesystem::copy_options::overwrite_existing);
        const auto listener = std::make_shared<ChangeHeard>();
        // The listener exists in both cases but is registered in one only, so the count below must
        // stay 0 in the other.
        if (listened) source->addListener(listener);
        source->fileChanged();
        // Lets whatever the change queued on the main thread finish before the outcome is checked.
        platform::drainMainQueue();
        // Checked ahead of pixelSize, because measuring opens a closed picture and would hide
        // whether fileChanged had done so.
        EXPECT_EQ(source->isLoaded(), listened);
        EXPECT_EQ(listener->told, listened ? 1 : 0);
        EXPECT_EQ(source->pixelSize(), PixelSize(48, 64));
    }
}

TEST(ImageSourceTest, RequestsQueueWorksWithTheirPrioritiesAndFlags) {
    auto source = copyOfPlain();
    auto holder = std::make_shared<int>(0);
    // Keeps the requests below waiting in the queue, where their priority and flag can be read.
    testing::QueueBlocker blocker;
    source->loadCGImageForSize(holder, 5, -997, true, 0, {32, 32}, nullptr);
    EXPECT_FALSE(source->isLoaded());
    auto work = testing::QueueBlocker::waitingWorkOn(keyOf(source));
    ASSERT_NE(work, nullptr);
    // The requested priority 5 becomes 50 in the queue; the display request below turns 1 into 4,
    // and the preload turns 1 into 10.
    EXPECT_EQ(work->priority(), 50u);
    EXPECT_EQ(work->flag(), -997);
    // The work reports that it is not ready without opening the file, as the next check confirms.
    EXPECT_FALSE(work->check().first);
    EXPECT_FALSE(source->isLoaded());
    // Takes the holder's waiting work away, so the next lookup finds the new request's work and
    // not this one.
    source->unload(holder);

    // A value other than 0, so that the reset by the display request shows.
    source->setCachePriority(9);
    source->loadFrame(holder, 1, 1024, 3, nullptr, nullptr);
    work = testing::QueueBlocker::waitingWorkOn(keyOf(source));
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->priority(), 4u);
    EXPECT_EQ(work->flag(), 1024 * 1000000 + 30);
    EXPECT_EQ(source->cachePriority(), 0u);
    source->unload(holder);

    source->preloadCGImage(holder, 1, -996, 16, nullptr);
    work = testing::QueueBlocker::waitingWorkOn(keyOf(source));
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->priority(), 10u);
    // A queued preload passes its own priority on to the cache, unlike the display request, which
    // sets 0.
    EXPECT_EQ(source->cachePriority(), 1u);
}

TEST(ImageSourceTest, UnloadCancelsOnlyTheGivenHoldersWorks) {
    auto source = copyOfPlain();
    auto mine = std::make_shared<int>(0);
    auto theirs = std::make_shared<int>(0);
    testing::QueueBlocker blocker;
    int myAborts = 0;
    int theirAborts = 0;
    source->loadCGImage(mine, 4, 16, nullptr, [&] { ++myAborts; });
    // The same picture and priority as the request above, so the holder is what tells the two
    // apart when unload picks works to cancel.
    source->loadFrame(theirs, 4, 16, 0, nullptr, [&] { ++theirAborts; });
    source->unload(mine);
    // The abort callback has run by the time unload returns; no main queue needs draining.
    EXPECT_EQ(myAborts, 1);
    EXPECT_EQ(theirAborts, 0);
    // A null holder stands for all holders, so the remaining work ends too.
    source->unload(nullptr);
    EXPECT_EQ(theirAborts, 1);
}

TEST(ImageSourceTest, CacheHitsAnswerAtOnce) {
    auto source = copyOfPlain();
    // Decoding directly puts a 32-pixel image in the cache, which both requests below can then
    // use.
    ASSERT_FALSE(source->decode(0, 32).isNull());
    source->setCachePriority(7);
    bool hit = false;
    source->preloadCGImage(nullptr, 3, 0, 32, [&](WorkResult) { hit = true; });
    EXPECT_TRUE(hit);
    // A preload answered from the cache leaves the cache priority alone; the value 3 it asked for
    // is not stored.
    EXPECT_EQ(source->cachePriority(), 7u);
    hit = false;
    source->loadCGImage(
        nullptr, 0, 16, [&](WorkResult) { hit = true; }, nullptr);
    // The cached 32-pixel image is good enough for a request of 16, so nothing is queued. As a
    // display request it also sets the cache priority to 0.
    EXPECT_TRUE(hit);
    EXPECT_EQ(source->cachePriority(), 0u);
    // A scaled copy for a box is made from the cached image and not cached itself.
    auto scaled = source->cgImageForSize(0, {20, 10});
    // The copy covers the box instead of fitting inside it: the cached 32 x 24 is scaled by the
    // larger of 20/32 and 10/24, 0.625, which gives 20 x 15.
    EXPECT_EQ(scaled.width(), 20);
    EXPECT_EQ(scaled.height(), 15);
}

TEST(ImageSourceTest, ABoxWithoutAPositiveSideGivesTheFullSize) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> cachedSide;
        Size box;
    };
    const Case cases[] = {
        {"nothing cached", std::nullopt, {0, 0}},
        {"a smaller image cached", 32, {0, 0}},
        {"the full size cached", 64, {0, 0}},
        {"a negative box", 16, {-5, -1}},
    };
    for (const auto& c : cases) {
        auto source = copyOfPlain();
        if (c.cachedSide) {
            ASSERT_FALSE(source->decode(0, *c.cachedSide).isNull()) << c.name;
        }
        // With no positive side there is no box to scale to, so the picture comes back at its full
        // 64 x 48, even when only a smaller image is cached.
        const auto image = source->cgImageForSize(0, c.box);
        EXPECT_EQ(image.width(), 64) << c.name;
        EXPECT_EQ(image.height(), 48) << c.name;
        // Not cached: a smaller cached image stays what it was.
        if (c.cachedSide) {
            // Asking without a size returns what the cache holds; the fixture is wider than high,
            // so its width equals the side it was decoded at.
            EXPECT_EQ(source->cachedThumbnail(0, std::nullopt).width(), *c.cachedSide) << c.name;
        }
    }
}

TEST(ImageSourceTest, PreloadsAreGatedByThePoolsLimitButDisplayLoadsAreNot) {
    platform::ManualClockScope clock;
    auto source = copyOfPlain();
    ImageRefPool::setMaxMemory(0);
    bool preloaded = false;
    source->preloadCGImage(source, 1, 0, 32, [&](WorkResult) { preloaded = true; });
    platform::Image shown;
    bool loaded = false;
    source->loadCGImage(
        source, 0, 32,
        [&](WorkResult r) {
            if (auto image = std::any_cast<platform::Image>(&r)) shown = *image;
            loaded = true;
        },
        nullptr);
    // Waits for the display load alone, as the gated preload is not expected to call back.
    ASSERT_TRUE(platform::runMainUntil([&] { return loaded; }, 20));
    EXPECT_FALSE(preloaded);
    EXPECT_FALSE(shown.isNull());
    clock.clock.advance(5);
}

TEST(ImageSourceTest, AWorkWhoseHolderIsGoneEndsWithoutHoldingASlot) {
    auto source = copyOfPlain();
    bool aborted = false;
    {
        // Declared before the blocker and reset while the blocker still holds the queue, so the
        // work first gets its chance to run when its holder is already gone. This also needs the
        // queue not to keep the holder alive.
        auto holder = std::make_shared<int>(0);
        testing::QueueBlocker blocker;
        source->loadCGImage(
            holder, 4, 16, [](WorkResult) { FAIL() << "no callback"; }, [&] { aborted = true; });
        holder.reset();
    }
    // The abort callback stands in for the result callback, which must not run here.
    EXPECT_TRUE(aborted);
    // The ended work must leave the running pool, or its slot would stay taken for later works.
    EXPECT_TRUE(WorkQueue::shared().runningPool().empty());
}

}  // namespace
}  // namespace gm::imaging
