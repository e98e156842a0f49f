// SPDX-License-Identifier: MIT
// One reference used from several threads at once: decodes on workers while the main thread
// reloads and unloads it. Each reference's own lock and the shared decoder keep this safe (the
// sanitizer build runs it too).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <filesystem>

#include "imaging/image_fixtures.h"
#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "imaging/work_queue.h"
#include "platform/dispatch/dispatch.h"

namespace gm::imaging {
namespace {

TEST(ConcurrencyTest, DecodesSurviveReloadsAndUnloadsOnTheMainThread) {
    const std::string path = testing::scratchFolder() + "/shared.gif";
    std::filesystem::copy_file(testing::fixture("animated.gif"), path);
    auto source = std::dynamic_pointer_cast<ImageSource>(ImageRefPool::getIfPicture(path));
    ASSERT_NE(source, nullptr);
    constexpr int kWorkers = 4;
    std::atomic<int> finished{0};
    std::atomic<int> decoded{0};
    for (int w = 0; w < kWorkers; ++w) {
        platform::workerAsync([&, w] {
            for (int i = 0; i < 40; ++i) {
                if (!source->decode((w + i) % 3, 16).isNull()) ++decoded;
                (void)source->pixelSize();
                (void)source->imageCount();
            }
            ++finished;
        });
    }
    // A bounded number of reloads and unloads overlaps the decodes without starving them of
    // the reference's lock on a small machine.
    for (int turn = 0; turn < 400 && finished.load() < kWorkers; ++turn) {
        if (turn % 2 == 0) {
            source->reload();
        } else {
            source->unload(nullptr);
        }
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(platform::runMainUntil([&] { return finished.load() == kWorkers; }, 120));
    EXPECT_GT(decoded.load(), 0);
    EXPECT_EQ(source->pixelSize(), PixelSize(32, 24));
}

TEST(ConcurrencyTest, TwoThreadsAskingForOnePathShareOneReference) {
    const std::string path = testing::scratchFolder() + "/one.jpg";
    std::filesystem::copy_file(testing::fixture("plain.jpg"), path);
    std::vector<ImageRefPtr> seen(8);
    std::atomic<int> finished{0};
    for (int t = 0; t < 8; ++t) {
        platform::workerAsync([&, t] {
            seen[t] = ImageRefPool::get(path, ImageRefType::jpeg, 0, std::nullopt, std::nullopt);
            ++finished;
        });
    }
    ASSERT_TRUE(platform::runMainUntil([&] { return finished.load() == 8; }, 10));
    for (const auto& ref : seen) EXPECT_EQ(ref, seen.front());
}

TEST(ConcurrencyTest, AFailedDecodeStillAnswersAndFreesItsSlot) {
    auto source = std::dynamic_pointer_cast<ImageSource>(
        ImageRefPool::getIfPicture(testing::fixture("zero-bytes.jpg")));
    ASSERT_NE(source, nullptr);
    bool answered = false;
    bool withImage = true;
    source->loadCGImage(
        source, 0, 64,
        [&](WorkResult r) {
            answered = true;
            withImage = r.has_value();
        },
        nullptr);
    ASSERT_TRUE(platform::runMainUntil([&] { return answered; }, 10));
    EXPECT_FALSE(withImage);
    EXPECT_TRUE(
        platform::runMainUntil([] { return WorkQueue::shared().runningPool().empty(); }, 10));
}

}  // namespace
}  // namespace gm::imaging
